#pragma once
// bulletNormal: a plain visible bullet flying straight along its forward axis; it hurts the
// player it touches and disappears on any contact, and goes by itself after LifeTime.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {
class FPSPlayer;
struct Collision;
}  // namespace vk

class bulletNormal : public vk::Behaviour {
public:
    float LifeTime = 2.f;
    float Damage = 5.f;
    float speed = 100.f;  ///< Units per second.
    vk::Ref<vk::Transform> target;
    float homingTrackingSpeed = 3.f;
    vk::Quat targetRotation;
    vk::Ref<vk::FPSPlayer> fpsPlayer;

    void SetTarget(vk::Transform* Target) { target = Target; }
    void Move();

    void Start() override;
    void Update() override;
    void OnContactBegan(const vk::Collision& c) override;
};
