#pragma once
// The bot's hands on a kill-objective mission: walks a navigation path toward the nearest
// living ship enemy with the on-screen joystick, turns with the look input, stops and fires
// at an enemy in sight through the HUD's fire button, reloads through its reload button, and
// sneaks up on a dozing enemy (one that notices only what comes very near) to spray it and
// ties a balloon to the body; at a locked door it presses the door button; where no walk
// leads up to an enemy it climbs a ladder that does. The mission bot (Bot.cpp) hands it each
// frame of play; the result and the health offer stay with the mission bot.
#include <set>
#include <string>
#include <vector>

#include "platform/object/Math.h"
#include "platform/object/Ref.h"

class GameController;
class InputControl;
class ShipEnemy;
namespace vk {
class FPSPlayer;
class Weapon;
}  // namespace vk
namespace vk {
class Button;
class Joystick;
}  // namespace vk

namespace vk::app {

class ShipBot {
public:
    /// One frame of play.
    void Play(GameController& gc, InputControl& input);

private:
    struct Target {
        ShipEnemy* enemy = nullptr;
        Vec3 aim;
        float distance = 0.f;
        bool visible = false;
    };
    Target PickTarget(const Vec3& eye) const;
    void Look(GameController& gc, Vec3 point, bool levelPitch);
    float AimError(GameController& gc, Vec3 point) const;
    void Stick(Vec2 value);
    void Walk(GameController& gc, InputControl& input, Vec3 to);
    bool TieBody(GameController& gc, InputControl& input);
    bool OpenDoor();
    bool UseLadder(GameController& gc, InputControl& input, Vec3 to);
    void Shoot(GameController& gc, vk::Weapon* weapon, Vec3 aim);
    bool SpotInSight(Vec3 from, Vec3 at, float eyeHeight, Vec3& spot) const;
    bool AnswerShooter(GameController& gc, InputControl& input, vk::FPSPlayer& player, Vec3 eye, vk::Weapon* weapon);

    Ref<vk::Joystick> joystick_;
    Ref<vk::Button> fire_, reload_, spray_;
    bool stickHeld_ = false;
    bool firePressed_ = false;
    bool sprayHeld_ = false;
    double sprayUntil_ = 0;
    double nextFireAt_ = 0;
    std::vector<Vec3> path_;
    double pathAt_ = -100;
    bool found_ = false;
    Vec3 lastPlace_;
    double placeSince_ = 0, sidestepUntil_ = 0;
    float sidestepSign_ = 1.f;
    std::set<std::string> sprayed_;  // names of the enemies it sprayed (their bodies get a balloon)
    double nextDoorTapAt_ = 0;
    double backOffUntil_ = -100;
    bool pathWhole_ = true;   // the last path planned reaches its end
    ShipEnemy* answering_ = nullptr;  // the shooter it last turned on (compared only, never used)
    double answerSince_ = 0;
    bool spotFound_ = false;  // spot_ is a place from which the shooter is in sight
    Vec3 spot_;
    double spotUntil_ = 0;
    int ladderSaid_ = 0;      // 1 said it climbs, 2 said it goes down
};

}  // namespace vk::app
