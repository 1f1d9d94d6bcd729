#pragma once
// A player's eye and hand for the cover-path bot. The eye sees only what is on screen: in the
// camera's view and reached by a ray from the camera (nothing in between); the hand turns to a newly seen target only after a reaction
// delay, turns no faster than a capped rate, and its aim wanders a little around where it
// means to point. How good both are comes from one skill figure, 0 (clumsy) to 1 (sharp).
#include <cstdint>
#include <random>

#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace Vornek {
class AIController;
}
class ShipEnemy;

namespace vk {
class Camera;
class Entity;
struct RayHit;
}

namespace vk::app {

struct HumanLimits {
    float reactionSeconds = 0.25f;       ///< From first seeing a new target to starting the turn.
    float turnDegreesPerSecond = 200.f;  ///< Fastest turn, on each axis.
    float wanderDegrees = 0.3f;          ///< How far the aim strays from where the hand means it.
    float fireToleranceDegrees = 0.45f;  ///< Aim error below which the trigger is pulled.
    float burstPauseSeconds = 0.45f;     ///< Rest between bursts of three.
    /// The limits of a player of `skill` (clamped to 0..1); 0.5 gives the values above.
    static HumanLimits ForSkill(float skill);
};

/// Where a soldier's head is: its head zone, or 1.7 units above its feet.
Vec3 HeadOf(const Vornek::AIController& soldier);

struct SeenTarget {
    Vornek::AIController* soldier = nullptr;  ///< nullptr: nobody in sight.
    Vec3 head;  ///< Where to aim: its head, or the part of it in sight when the head is hidden.
    float distance = 0.f;
};

/// `point` lies within what `camera` draws: in front of it, inside its near and far planes
/// and within the edges of the screen.
bool OnScreen(const Camera& camera, Vec3 point);

/// The nearest living soldier within `range` whose head is on screen and reached by a ray from
/// the camera against `mask` with nothing in between; `keep`, while it is still in sight,
/// whatever the distances (a player stays on the soldier being fought rather than flicking
/// between two) unless a rocket soldier shows its aim: that one goes first, as a player
/// goes for the most dangerous enemy.
SeenTarget NearestSeenSoldier(const Camera& camera, LayerMask mask, float range = 90.f,
                              const Vornek::AIController* keep = nullptr);

/// The first collider on `mask` that a ray from the player's eye meets within `maxDistance`,
/// seeing past everything that is the player's — `self` and all below it (its body, the gun it
/// holds) — as a camera sees past its own character. False when it meets nothing else.
bool EyeRay(Vec3 eye, Vec3 direction, float maxDistance, LayerMask mask, const Entity* self, RayHit& hit);

/// Something other than an enemy stands under `camera`'s crosshair (the centre of its view),
/// against `mask`, more than a unit nearer than `aim`: the shots would strike it. `side` gets
/// the way to step clear of it, +1 right or -1 left (the way its surface faces), or 0 when it
/// faces the camera square on.
bool CrosshairBlocked(const Camera& camera, Vec3 aim, LayerMask mask, float& side);

/// Where a ship enemy's body is: its body zone, or 1.25 units above its feet.
Vec3 BodyOf(const ShipEnemy& enemy);

/// The nearest living ship enemy whose body is on `camera`'s screen and reached by a ray from
/// it with nothing in between but the player `self` (nullptr: none); `keep`, while it is in
/// sight, whatever the distances (a player stays on the enemy being fought rather than turning
/// between two). `aim` gets the point to aim at.
ShipEnemy* SeenShipEnemy(const Camera& camera, const Entity* self, Vec3& aim, const ShipEnemy* keep = nullptr);

/// A rocket a player would duck from: one in flight heading at `target`, on screen and in
/// sight of the camera (against `mask`).
bool RocketThreatSeen(const Camera& camera, Vec3 target, LayerMask mask);

/// Where a soldier is firing from that a player hears but does not see: its muzzle flash is
/// showing, it is within `hearing` units of the camera and its head is off the screen.
/// False when there is none.
bool HeardOffScreen(const Camera& camera, float hearing, Vec3& from);

/// Where a push of the on-screen stick (`push`: x right, y ahead) takes a player standing at
/// `here` facing `ahead` (`right` to its right): unchanged while there is ground to stand on a
/// step that way (no more than a jump down; water is not ground), else along the edge, to the
/// left of the push or to its right, whichever has ground, else nowhere. A player with no ground
/// under it already may push anywhere.
Vec2 KeepToGround(Vec3 here, Vec3 ahead, Vec3 right, Vec2 push);

class AimHand {
public:
    AimHand(HumanLimits limits, std::uint64_t seed) : limits_(limits), random_(seed) {}

    /// The turn (yaw, pitch degrees; +yaw right, +pitch up) to make in this frame of `dt`
    /// seconds at game time `now`, looking along `have` from `eye` toward `target`.
    Vec2 Turn(Vec3 eye, Vec3 have, const SeenTarget& target, double now, float dt);
    /// Past the reaction delay and aimed within the fire tolerance (as of the last Turn).
    bool OnTarget() const { return reacted_ && errorDegrees_ < limits_.fireToleranceDegrees; }
    const HumanLimits& limits() const { return limits_; }
    /// The turn (yaw, pitch degrees) of a player looking for enemies while none is on screen:
    /// a sweep of `sweepDegrees` either side of `centreYaw`, level, at half the fastest turn.
    Vec2 Scan(Vec3 have, float centreYaw, float sweepDegrees, float dt);
    /// The turn toward `point` from `eye` (looking along `have`), no faster than the hand can.
    Vec2 TurnToward(Vec3 eye, Vec3 have, Vec3 point, float dt) const;
    /// The soldier the hand is on (nullptr: none).
    const Vornek::AIController* target() const { return target_.get(); }

private:
    HumanLimits limits_;
    std::minstd_rand random_;
    Ref<Vornek::AIController> target_;
    double seenAt_ = 0;
    bool reacted_ = false;
    float errorDegrees_ = 180.f;
    Vec2 wander_, wanderGoal_;  ///< Degrees (yaw, pitch) added to the aim.
    double nextWanderAt_ = 0;
    float scanSign_ = 1.f;  ///< Which way the sweep goes now.
};

}  // namespace vk::app
