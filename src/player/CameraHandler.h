#pragma once
// CameraHandler: head bob of the player's camera while `isBobbing` (the cover path turns it
// off). The bob is a vertical offset from the position the camera rig gave the camera this
// frame. Registers itself with the mission controller before its first frame.
#include "platform/object/Component.h"
#include "platform/object/Math.h"

class CameraHandler : public vk::Behaviour {
public:
    bool isBobbing = false;
    float bobbingSpeed = 0.18f;   ///< Radians per frame.
    float bobbingAmount = 0.2f;
    float midPoint = 0.f;
    float waveSlice = 0.f;
    float timer = 0.f;
    float translateChange = 0.f;
    float totalAxes = 0.f;
    float horizontal = 0.f;       ///< Designer-set; nothing changes them.
    float vertical = 0.f;
    vk::Vec3 tempPos;

    void Start() override;
    void Update() override;
    void OnAfterUpdate() override;
};
