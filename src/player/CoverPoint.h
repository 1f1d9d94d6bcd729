#pragma once
// CoverPoint: one of the player's cover spots along a cover path, with optional side spots
// to its left and right. prorityIndex ÷ 10 seconds after it is created it appends itself to
// the player controller's list, so the path runs in order of increasing prorityIndex.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"

class CoverPoint : public vk::Behaviour {
public:
    /// One spot of the cover point (a plain record).
    struct Cover {
        bool isAvailable = true;             ///< The spot can be moved to.
        vk::Ref<vk::Transform> myTransform;  ///< Where the spot is (the cover point itself for the main spot).
        bool isJump = true;                  ///< Leaving this spot for the next point is a jump.
        VORNEK_RECORD_IN_CLASS(Cover, FIELD(isAvailable), FIELD(myTransform), FIELD(isJump))
    };

    float prorityIndex = 0.f;
    Cover mainCover;
    Cover leftCover;
    Cover rightCover;
    bool isSlideOffset = true;

    void OnCreate() override;
    /// Waits prorityIndex ÷ 10 seconds (game time), then joins the player's path.
    vk::Routine Add();
};
