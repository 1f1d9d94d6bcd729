#pragma once
// LowHealthVignette: reddens the screen's edges as the player's hit points run low — clear
// above startShare of the maximum, growing to maxAlpha at none, with a slow pulse while
// shown. KitBridge passes it every change of the hit points (hurts, heals, the refill).
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Image;
}

class LowHealthVignette : public vk::Behaviour {
public:
    vk::Ref<vk::Image> vignette;  ///< Full-screen image, clear in the middle; its alpha is set here.
    float startShare = 0.4f;      ///< Share of the maximum hit points below which it shows.
    float maxAlpha = 0.85f;       ///< Alpha with no hit points left.
    float pulseDepth = 0.3f;      ///< Share of the alpha the pulse takes away at its low.
    float pulseSpeed = 5.f;       ///< Radians per game second of the pulse.

    /// The player has `hitPoints` of `maximum`.
    void Show(float hitPoints, float maximum);
    /// 0 (clear) .. 1 (no hit points left), before the pulse.
    float strength() const { return strength_; }

    void Start() override;
    void Update() override;

private:
    void Paint();
    float strength_ = 0.f;
};
