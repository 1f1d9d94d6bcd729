#pragma once
// Floater: bobs a floating object (a mine, a buoy) up and down about where it started, in
// step with the physics: `amplitude` units each way, a full bob every 2 / `frequency` s.
#include "platform/object/Component.h"
#include "platform/object/Math.h"

class Floater : public vk::Behaviour {
public:
    float amplitude = 0.5f;  ///< Scene units above and below the start height.
    float frequency = 1.f;   ///< Half bobs per second.
    vk::Vec3 posOffset;      ///< Position at start.
    vk::Vec3 tempPos;        ///< Working position.

    void Start() override;
    void OnFixedStep() override;
};
