#pragma once
// LevelBtnController: one level button of a level selection. Each time it is enabled it
// applies the unlock rule: level n opens once "LevelsCleared" reaches n - 1 (level 1 always);
// a locked button takes no presses and shows its lock. The press itself is bound in the
// scene to MenuController.levelSelected(levelNumber). Needs a Button on its object.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class LevelBtnController : public vk::Behaviour {
public:
    int levelNumber = 0;  ///< The level this button starts (1-based).
    vk::Ref<vk::Entity> selectedCircle;
    vk::Ref<vk::Entity> lockImage;
    vk::Ref<vk::Entity> nextBtn;

    /// Level `levelNumber` is open with `levelsCleared` levels cleared.
    static bool IsOpen(int levelNumber, int levelsCleared) { return levelsCleared + 1 >= levelNumber; }

    void OnEnable() override;
};
