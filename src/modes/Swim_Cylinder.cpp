/*
 * Completes the mission when an entity tagged "Player" reaches this object, by solid contact or by
 * trigger, since both events lead to Reached.
 */
#include "modes/Swim_Cylinder.h"

#include "core/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

VORNEK_REFLECT(Swim_Cylinder, FIELD(cylinder), FIELD(cylinderMsg));

void Swim_Cylinder::OnContactBegan(const vk::Collision& c) { Reached(c.entity); }
void Swim_Cylinder::OnTriggerEntered(vk::Collider* other) { Reached(other ? other->entity() : nullptr); }

// A null or differently tagged entity is ignored. The sound, the two hidden objects and the
// controller are each optional, and a missing one does not stop the remaining steps.
void Swim_Cylinder::Reached(vk::Entity* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (auto* source = GetComponent<vk::AudioSource>()) source->Play();
    if (cylinder) cylinder->SetActive(false);
    if (cylinderMsg) cylinderMsg->SetActive(false);
    vk::World::Current().Trace("swim_exit", vk::Value::Object({{"at", "cylinder"}}));
    if (GameController* gc = GameController::Instance()) gc->OnMissionComplete();
}
