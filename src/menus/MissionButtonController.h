#pragma once
// MissionButtonController: the second campaign's button, locked (no presses, lock shown)
// until twenty levels are cleared. Applies the rule each time it is enabled; needs a Button.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class MissionButtonController : public vk::Behaviour {
public:
    vk::Ref<vk::Entity> lockImage;

    /// "LevelsCleared" that opens the second campaign.
    static constexpr int levelsToOpen = 20;

    void OnEnable() override;
};
