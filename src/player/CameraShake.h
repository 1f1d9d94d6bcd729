#pragma once
// CameraShake: a short shake of the player's camera when something blows up nearby. Full
// strength within the blast's own radius, falling to nothing `reach` units beyond it; the
// camera moves by up to `amplitude` units and settles over `seconds` of game time. It adds its
// offset after the camera rig placed the camera (on the camera object, below the rig), so the
// camera is back exactly where the rig puts it once the shake is over. KitBridge passes it
// every blast.
#include "platform/object/Component.h"
#include "platform/object/Math.h"

class CameraShake : public vk::Behaviour {
public:
    float reach = 25.f;       ///< Units beyond the blast radius where the shake fades to none.
    float amplitude = 0.14f;  ///< Units of offset at full strength.
    float seconds = 0.6f;     ///< Game seconds a full shake takes to settle.
    float frequency = 18.f;   ///< Shakes per second.

    /// A blast of `radius` units at `centre`.
    void Shake(vk::Vec3 centre, float radius);
    /// Strength of the shake now, 0..1.
    float strength() const;
    /// The offset the camera gets this frame (zero when still).
    vk::Vec3 offset() const { return offset_; }

    void OnAfterUpdate() override;

private:
    float start_ = 0.f;       // strength at shakeAt_
    float shakeAt_ = 0.f;
    vk::Vec3 offset_;         // added this frame
    vk::Vec3 left_;           // the camera's local position right after adding it
};
