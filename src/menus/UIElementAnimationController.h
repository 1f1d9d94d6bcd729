#pragma once
// UIElementAnimationController: a slide-in. When enabled the element is put at startPos and,
// startWait seconds later, moves to moveToPos over `speed` seconds with easing `type` — while
// spinning three turns with isRotate, or back and forth a hundred times with the ping-pong
// easing.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/tween/Tween.h"

class UIElementAnimationController : public vk::Behaviour {
public:
    vk::Vec3 startPos;
    vk::Vec3 moveToPos;
    float speed = 0.f;      ///< Seconds the move takes.
    float startWait = 0.f;  ///< Seconds before it starts.
    vk::EaseType type = vk::EaseType::linear;
    bool isRotate = false;

    void OnEnable() override;

private:
    vk::Routine SlideIn();
};
