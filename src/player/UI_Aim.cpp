#include "player/UI_Aim.h"

#include "core/GameController.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"
#include "player/SmoothMouseLook.h"

VORNEK_REFLECT(UI_Aim, FIELD(PlayerAim));

void UI_Aim::OnCreate() {
    if (!PlayerAim) PlayerAim = vk::FindFirst<SmoothMouseLook>();
    if (GameController* gc = GameController::Instance()) gc->uiAim = this;
}

// The view should follow the finger from the first pixel, not after the drag threshold.
void UI_Aim::OnDragPrepare(vk::PointerEvent& e) { e.useDragThreshold = false; }

void UI_Aim::OnDragStart(const vk::PointerEvent& e) {
    canMouseLook = true;
    lastEvent_ = &e;
}

void UI_Aim::OnDrag(const vk::PointerEvent& e) { lastEvent_ = &e; }

void UI_Aim::OnDragEnd(const vk::PointerEvent& e) {
    lastEvent_ = &e;
    canMouseLook = false;
}

void UI_Aim::Update() {
    if (!PlayerAim) return;
    PlayerAim->canMouseLook = canMouseLook;
    if (lastEvent_) {
        deltaOfPointer = lastEvent_->delta;
        PlayerAim->setMouseData(deltaOfPointer);
    }
}
