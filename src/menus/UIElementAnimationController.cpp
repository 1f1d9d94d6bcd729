/*
 * Replays a delayed anchored move each time the element is enabled, because OnEnable first puts it
 * back at its start position. The spin flag is tested before the easing, so a spinning element
 * makes a single move even with the ping-pong easing.
 */
#include "menus/UIElementAnimationController.h"

#include "platform/runtime/Reflection.h"
#include "platform/tween/TweenAnchored.h"

VORNEK_REFLECT(UIElementAnimationController,
    FIELD(startPos), FIELD(moveToPos), FIELD(speed), FIELD(startWait), FIELD(type), FIELD(isRotate));

void UIElementAnimationController::OnEnable() {
    vk::SetAnchoredPosition(transform(), vk::Vec2{startPos.x, startPos.y});
    StartRoutine("SlideIn", SlideIn());
}

vk::Routine UIElementAnimationController::SlideIn() {
    co_await vk::Seconds(startWait);
    if (isRotate) {
        vk::Tween::MoveAnchored(transform(), moveToPos, speed).SetEase(type);
        // The spin has its own 12 seconds, independent of `speed`, so it can outlast the move.
        vk::Tween::RotateAroundForward(transform(), -1080.f, 12.f);
    } else if (type == vk::EaseType::pingPong) {
        vk::Tween::MoveAnchored(transform(), moveToPos, speed).SetLoopPingPong(100);
    } else {
        vk::Tween::MoveAnchored(transform(), moveToPos, speed).SetEase(type);
    }
}
