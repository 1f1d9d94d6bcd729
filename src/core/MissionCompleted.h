#pragma once
// MissionCompleted: the mission-complete pop-up. The first time it is shown it unlocks the
// next mission, pays the cash and gold rewards of the mission's kills and head hits, and
// lights up to three stars (hit points left and head hits). Its buttons restart, go on or go
// home (the scene change of next and home is bound to the mission controller as well).
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Image;
class Text;
}  // namespace vk

namespace Vornek {

class MissionCompleted : public vk::Behaviour {
public:
    vk::Ref<vk::Text> cashText;
    vk::Ref<vk::Text> goldText;
    std::vector<vk::Ref<vk::Image>> stars;
    int currentMission = 0;
    int unlockedMission = 0;

    /// Stars for the hit points left and the head hits: (hp > 30) + (hp > 70) + (head hits >= 2).
    static int StarsFor(float hitPoints, int headShots);

    void Start() override;
    void RestartButton();
    void NextButton();
    void HomeButton();
};

}  // namespace Vornek
