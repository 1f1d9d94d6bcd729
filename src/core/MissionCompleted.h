#pragma once
// MissionCompleted: the mission-complete pop-up. It shows what the mission paid — the cash
// and gold rewards of its kills and head hits — and lights up to three stars (hit points
// left and head hits). The payout itself (dollars, "LevelsCleared", cash, gold, the next
// mission unlocked) is one transaction committed the moment the mission completes, so
// quitting during the outro loses nothing. Its buttons restart, go on or go home (the scene
// change of next and home is bound to the mission controller as well).
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Image;
class Text;
}  // namespace vk

namespace Vornek {

/// What a completed mission paid and the stars it earned.
struct MissionPayout {
    int cash = 0;
    int gold = 0;
    int dollars = 0;
    int stars = 0;
};

class MissionCompleted : public vk::Behaviour {
public:
    vk::Ref<vk::Text> cashText;
    vk::Ref<vk::Text> goldText;
    std::vector<vk::Ref<vk::Image>> stars;
    int currentMission = 0;
    int unlockedMission = 0;

    /// Stars for the hit points left and the head hits: (hp > 30) + (hp > 70) + (head hits >= 2).
    static int StarsFor(float hitPoints, int headShots);
    /// Pays the current mission of GameController::Instance() — its kills, head hits and the
    /// player's hit points now — in one store transaction, and returns what was paid. Sums
    /// stop at the int range.
    static MissionPayout PayOut();

    void Start() override;
    void RestartButton();
    void NextButton();
    void HomeButton();
};

}  // namespace Vornek
