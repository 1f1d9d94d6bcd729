/*
 * Sums drag movement, scaled by frame time and speed, and sets the model's local rotation outright
 * from the sum, replacing whatever rotation it had.
 */
#include "player/DragHandler.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

VORNEK_REFLECT(DragHandler, FIELD(rotateObject), FIELD(deltaOfPointer), FIELD(speed));

void DragHandler::Turn(const vk::PointerEvent& e) {
    lastEvent_ = &e;
    if (!rotateObject) return;
    deltaOfPointer += e.delta * vk::Time::deltaTime * speed;
    rotateObject->transform()->SetLocalEulerDegrees({deltaOfPointer.y, -deltaOfPointer.x, 0.f});
}
