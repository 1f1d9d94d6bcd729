/*
 * Shows the note when a collider tagged Player enters; nothing here hides it again.
 */
#include "minigames/LaptopMessage.h"

#include "platform/object/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(LaptopMessage, FIELD(laptopMessage));

void LaptopMessage::OnTriggerEntered(vk::Collider* other) {
    if (other && other->CompareTag("Player") && laptopMessage) laptopMessage->SetActive(true);
}
