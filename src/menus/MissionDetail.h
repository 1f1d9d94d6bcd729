#pragma once
// MissionDetail: one entry of the second campaign's mission list: its number, title and icon,
// locked while the mission is above "UnlockedMission". Its button opens the list's pop-up.
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Sprite.h"

namespace vk {
class Image;
class Text;
}  // namespace vk
class MissionSelection;

class MissionDetail : public vk::Behaviour {
public:
    int no = 0;  ///< Mission number (1-based).
    vk::Sprite bgSprite;
    vk::Ref<vk::Image> iconImage;  ///< Optional.
    vk::Sprite lockSprite;
    vk::Sprite unlockSprite;
    vk::Ref<vk::Text> titleText;   ///< Optional.
    std::string title;
    bool isLocked = false;
    vk::Ref<MissionSelection> missionSelection;

    void SetMissionDetail(int unlockedMission);
    void OpenMission();
};
