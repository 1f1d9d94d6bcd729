/*
 * Lets one trigger arm another: the entering collider is not examined, and nothing here disables
 * the target again.
 */
#include "player/EdgeClimbTriggerActivate.h"

#include "platform/physics/BoxCollider.h"
#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(EdgeClimbTriggerActivate, FIELD(triggerToActivate));

void EdgeClimbTriggerActivate::OnTriggerEntered(vk::Collider*) {
    if (triggerToActivate) triggerToActivate->SetEnabled(true);
}
