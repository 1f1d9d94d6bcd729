/*
 * Opens one pin in two stages: a trigger hit by "Key" sets openUp and notifies MovingPin once,
 * then Update lifts the pin until isDone ends the movement.
 */
#include "minigames/PinUnlock.h"

#include "core/SavedKeys.h"
#include "minigames/LockScript.h"
#include "minigames/MovingPin.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"

VORNEK_REFLECT(PinUnlock, FIELD(CSound), FIELD(openUp), FIELD(isDone), FIELD(Img));

void PinUnlock::Start() {
    // The hint is shown unless the saved tutorial flag is 1.
    if (vk::SaveStore::GetInt(SavedKeys::TutorialShown) != 1 && Img) Img->SetActive(true);
}

void PinUnlock::OnTriggerEntered(vk::Collider* other) {
    if (openUp || !other || other->entity()->name != "Key") return;
    // A pin opens once: its own collider leaves the world on the first hit.
    if (auto* capsule = GetComponent<vk::CapsuleCollider>()) capsule->SetEnabled(false);
    openUp = true;
    if (LockScript::instance && LockScript::instance->playSounds && CSound)
        if (auto* audio = GetComponent<vk::AudioSource>()) audio->PlayOnce(CSound);
    if (Img) Img->SetActive(false);
    if (MovingPin::Instance) MovingPin::Instance->KeyCount();
}

void PinUnlock::Update() {
    if (!openUp || isDone) return;
    vk::Transform* t = transform();
    // Height is tested before the step, so the last rise can pass OpenHeight: from 1.99, a 0.02 s
    // frame ends at 2.01, and the next frame sets isDone.
    if (t->localPosition().y < OpenHeight) t->SetLocalPosition(t->localPosition() + vk::Vec3{0.f, RiseSpeed * vk::Time::deltaTime, 0.f});
    else isDone = true;
}
