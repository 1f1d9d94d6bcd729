#include "player/UI_Aim.h"

#include <cmath>

#include "core/GameController.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/runtime/Time.h"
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

vk::Vec2 UI_Aim::DesktopLookPixels(bool& active) {
    using vk::Input;
    vk::Vec2 d;
    active = false;
    // The mouse turns the view while the right button is held, or all the time when captured.
    if (Input::MouseHeld(1) || Input::mouseCaptured()) {
        d += Input::mouseDelta();
        active = true;
    }
    // The right stick, squared for fine aim near the centre.
    vk::Vec2 stick{vk::Gamepad::AxisValue(vk::PadAxis::RightX), vk::Gamepad::AxisValue(vk::PadAxis::RightY)};
    if (stick.x != 0.f || stick.y != 0.f) {
        const float dt = vk::Time::unscaledDeltaTime;
        d += vk::Vec2{stick.x * std::fabs(stick.x), stick.y * std::fabs(stick.y)} * (kStickPixelsPerSecond * dt);
        active = true;
    }
    return d;
}

void UI_Aim::Update() {
    if (!PlayerAim) return;
    bool desktop = false;
    const vk::Vec2 desktopPixels = DesktopLookPixels(desktop);
    PlayerAim->canMouseLook = canMouseLook || desktop;
    if (canMouseLook && lastEvent_) {
        deltaOfPointer = lastEvent_->delta;
        PlayerAim->setMouseData(deltaOfPointer);
    } else if (desktop) {
        deltaOfPointer = desktopPixels;
        PlayerAim->setMouseData(deltaOfPointer);
    } else if (lastEvent_) {
        deltaOfPointer = lastEvent_->delta;
        PlayerAim->setMouseData(deltaOfPointer);
    }
}
