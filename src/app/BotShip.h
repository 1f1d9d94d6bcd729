#pragma once
// The bot's hands on a kill-objective mission. Like the cover-path bot it knows only what a
// player would: enemies it has seen on screen (a camera ray reaching them), shots it hears
// and the one that just hurt it; with nobody known it searches the ship, walking to the
// nearest part of the walkable floor it has not yet had in view. It walks a navigation path
// toward the nearest known enemy with the on-screen joystick, turns with the look input, stops and fires
// at an enemy in sight through the HUD's fire button, reloads through its reload button, and
// sneaks up on a dozing enemy (one that notices only what comes very near) to spray it and
// ties a balloon to the body; at a locked door it presses the door button; where no walk
// leads up to an enemy it climbs a ladder that does. The mission bot (Bot.cpp) hands it each
// frame of play; the result and the health offer stay with the mission bot.
#include <set>
#include <string>
#include <vector>

#include "app/BotHand.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

class GameController;
class InputControl;
class ShipEnemy;
namespace vk {
class Camera;
class Entity;
class Transform;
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
    /// Its reaction and the fastest it turns (the mission bot sets them from its skill).
    HumanLimits limits = HumanLimits::ForSkill(0.5f);
    /// One frame of play.
    void Play(GameController& gc, InputControl& input);

private:
    struct Target {
        ShipEnemy* enemy = nullptr;
        Vec3 aim;
        float distance = 0.f;
        bool visible = false;  ///< On screen and in sight now.
        Vec3 place;            ///< Where it stands (in sight) or was last seen or heard.
    };
    /// The enemy to go for: the nearest in sight on screen, else the nearest known one (at
    /// where it was last seen or heard); none when it knows of nobody.
    Target PickTarget(const vk::Camera* camera, const Entity* self, const Vec3& eye);
    /// Forgets `enemy` (looked for where it was, not there).
    void Forget(const ShipEnemy* enemy);
    /// With nobody known: on to the nearest stretch of floor not yet looked over.
    void Search(GameController& gc, InputControl& input, const vk::Camera* camera);
    void Look(GameController& gc, Vec3 point, bool levelPitch);
    float AimError(GameController& gc, Vec3 point) const;
    void Stick(Vec2 value, bool keepToFloor = true);
    void Walk(GameController& gc, InputControl& input, Vec3 to);
    bool TieBody(GameController& gc, InputControl& input);
    bool OpenDoor();
    bool UseLadder(GameController& gc, InputControl& input, Vec3 to);
    void Shoot(GameController& gc, vk::Weapon* weapon, Vec3 aim, const ShipEnemy* enemy);
    bool SpotInSight(Vec3 from, Vec3 at, float eyeHeight, const Entity* self, Vec3& spot) const;
    bool AnswerShooter(GameController& gc, InputControl& input, vk::FPSPlayer& player, Vec3 eye, vk::Weapon* weapon);

    Ref<vk::Joystick> joystick_;
    Transform* body_ = nullptr;  // the player's, set at the start of each frame of play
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
    Vec3 detour_;              // a step square to the way, out of a pocket ...
    double detourUntil_ = -1;  // ... taken until then
    Vec3 walkGoal_;            // where the walk leads ...
    float walkLeftBest_ = 0.f; // ... the least walk left so far ...
    double walkGotOnAt_ = 0;   // ... and when it last shrank
    std::set<std::string> sprayed_;  // names of the enemies it sprayed (their bodies get a balloon)
    double nextDoorTapAt_ = 0;
    double backOffUntil_ = -100;
    bool pathWhole_ = true;   // the last path planned reaches its end
    ShipEnemy* answering_ = nullptr;  // the shooter it last turned on (compared only, never used)
    double answerSince_ = 0;
    bool spotFound_ = false;  // spot_ is a place from which the shooter is in sight
    Vec3 spot_;
    double spotUntil_ = 0;
    double noSpotUntil_ = 0;  // a spot reached gave no sight: straight for the shooter until then
    int ladderSaid_ = 0;      // 1 said it climbs, 2 said it goes down
    bool ladderDown_ = false; // on a ladder: going down it
    Vec3 ladderGoal_;         // where the climb leads
    bool sneakReachable_ = true;  // a walk reaches the dozing enemy in sight (as of sneakPathAt_)
    double sneakPathAt_ = -100;
    double aimSettledAt_ = 0;    // last time its aim was near the enemy it fights
    double approachUntil_ = -1;  // walking nearer an enemy its aim could not settle on
    const ShipEnemy* chasing_ = nullptr;  // the known enemy it walks to (compared only, never used)
    float chaseBest_ = 0.f;               // nearest it has come to where that one was
    double chaseSince_ = 0;
    const ShipEnemy* noticed_ = nullptr;    // the new enemy it is reacting to (compared only)
    double noticedAt_ = 0;
    const ShipEnemy* reactedTo_ = nullptr;  // the enemy its hand has turned to (compared only)
    const ShipEnemy* fighting_ = nullptr;  // the one in sight it fights (compared only, never used)
    double crossClearAt_ = 0;    // last time nothing near stood under the crosshair
    double asideUntil_ = -1;     // stepping aside from it until then
    float asideSign_ = 1.f;      // which way (+1 right)

    // What it knows: enemies seen or heard, with where and when.
    struct Known {
        Ref<ShipEnemy> enemy;
        Vec3 at;
        double when = 0;
    };
    std::vector<Known> known_;
    // The walkable floor in a coarse grid, each point ticked off once it has been in view.
    struct Place {
        Vec3 at;
        bool looked = false;
    };
    std::vector<Place> places_;
    bool placesMade_ = false;
    int placeCursor_ = 0;       // round-robin over places_ for the in-view test
    int searchPlace_ = -1;      // the place it walks to (-1: none chosen)
    float searchBest_ = 0.f;    // nearest it has come to that place
    double searchSince_ = 0;    // when it last came nearer
    bool searchSaid_ = false;
};

}  // namespace vk::app
