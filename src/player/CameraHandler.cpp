/*
 * Update computes a sine-wave height into tempPos, and OnAfterUpdate adds it to the camera's local
 * position. Both do nothing unless isBobbing is set.
 */
#include "player/CameraHandler.h"

#include <cmath>

#include "core/GameController.h"
#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(CameraHandler,
    FIELD(isBobbing), FIELD(bobbingSpeed), FIELD(bobbingAmount), FIELD(midPoint), FIELD(horizontal), FIELD(vertical),
    FIELD(tempPos));

void CameraHandler::Start() {
    if (GameController* gc = GameController::Instance()) gc->cameraHandler = this;
}

void CameraHandler::Update() {
    if (!isBobbing) return;
    waveSlice = 0.f;
    if (horizontal != 0.f || vertical != 0.f) {
        waveSlice = std::sin(timer);
        timer += bobbingSpeed;
        // Dropping one full turn keeps the sine continuous and the timer small.
        if (timer > 6.2831855f) timer -= 6.2831855f;
    } else {
        timer = 0.f;
    }
    if (waveSlice == 0.f) {
        tempPos.y = midPoint;
    } else {
        totalAxes = vk::math::Clamp(std::fabs(horizontal) + std::fabs(vertical), 0.f, 1.f);
        // With bobbingAmount 0.2, horizontal 0.5 and vertical 0, the bob peaks at 0.1 around
        // midPoint.
        translateChange = waveSlice * bobbingAmount * totalAxes;
        tempPos.y = midPoint + translateChange;
    }
}

// After the camera rig placed the camera (its OnAfterUpdate runs first, being higher up).
void CameraHandler::OnAfterUpdate() {
    if (isBobbing) transform()->SetLocalPosition(transform()->localPosition() + tempPos);
}
