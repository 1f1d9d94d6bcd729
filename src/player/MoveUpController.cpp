/*
 * Looks the body up once at start, then pushes it each physics step along the object's own,
 * possibly tilted, up axis.
 */
#include "player/MoveUpController.h"

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(MoveUpController, FIELD(force), FIELD(rb));

void MoveUpController::Start() {
    rb = GetComponent<vk::Rigidbody>();
    vk::Object::Destroy(entity(), 10.f);
}

void MoveUpController::OnFixedStep() {
    if (rb) rb->AddForce(transform()->up() * force, vk::ForceKind::Force);
}
