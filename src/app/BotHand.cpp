#include "app/BotHand.h"

#include <cmath>
#include <utility>

#include "enemies/AIController.h"
#include "enemies/DamageManager.h"
#include "enemies/HitPoint.h"
#include "enemies/RPGRocket.h"
#include "enemies/ShipEnemy.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/runtime/World.h"

namespace vk::app {

using Vornek::AIController;

HumanLimits HumanLimits::ForSkill(float skill) {
    const float s = math::Clamp01(skill);
    HumanLimits l;
    l.reactionSeconds = 0.45f - 0.4f * s;          // 0.45 s .. 0.05 s
    l.turnDegreesPerSecond = 80.f + 240.f * s;     // 80 .. 320 degrees a second
    l.wanderDegrees = 0.6f - 0.6f * s;             // 0.6 .. 0 degrees
    l.fireToleranceDegrees = 0.45f;
    l.burstPauseSeconds = 0.9f - 0.9f * s;         // 0.9 .. 0 s
    return l;
}

Vec3 HeadOf(const AIController& soldier) {
    for (auto* z : soldier.GetComponentsInChildren<Vornek::DamageManager>())
        if (z->bodyPart == Vornek::BodyParts::Head) return z->transform()->position();
    return soldier.transform()->position() + Vec3{0, 1.7f, 0};
}

bool OnScreen(const Camera& camera, Vec3 point) {
    Vec3 v = camera.WorldToViewport(point);
    return v.z > camera.nearClipPlane && v.z < camera.farClipPlane && v.x >= 0.f && v.x <= 1.f && v.y >= 0.f &&
           v.y <= 1.f;
}

SeenTarget NearestSeenSoldier(const Camera& camera, LayerMask mask, float range, const AIController* keep) {
    SeenTarget best;
    bool bestAims = false;  // the best so far is a rocket soldier showing its aim
    const Vec3 eye = camera.transform()->position();
    for (AIController* s : FindAll<AIController>()) {
        if (s->life.isDead || s->enemyType == AIController::Type::SkyDiver) continue;
        const bool aims = s->AimingRocket() && s->rocketAimMark && s->rocketAimMark->activeInHierarchy();
        Vec3 head = HeadOf(*s);
        if (!OnScreen(camera, head)) continue;
        Vec3 d = head - eye;
        float dist = d.length();
        if (dist > range) continue;
        if (best.soldier) {
            // Rank: an aiming rocket soldier, then the one being fought, then the nearest.
            const bool bestKept = best.soldier == keep;
            if (bestAims && !aims) continue;
            if (!(aims && !bestAims) && (bestKept || (s != keep && dist >= best.distance))) continue;
        }
        RayHit hit;
        bool seen = Physics::Raycast(eye, d, hit, dist + 0.5f, mask, TriggerQuery::Ignore) && hit.collider &&
                    hit.collider->GetComponentInParent<AIController>() == s;
        if (seen) {
            // Aimed at the head when it shows, else at the part of the soldier that does.
            best = {s, hit.collider->entity()->CompareTag("EnemyHead") ? head : hit.point, dist};
            bestAims = aims;
        }
    }
    return best;
}

Vec3 BodyOf(const ShipEnemy& e) {
    Vec3 at = e.transform()->position() + Vec3{0, 1.25f, 0};
    for (HitPoint* z : e.GetComponentsInChildren<HitPoint>())
        if (z->entity()->name == "BodyZone") at = z->transform()->position();
    return at;
}

bool EyeRay(Vec3 eye, Vec3 direction, float maxDistance, LayerMask mask, const Entity* self, RayHit& hit) {
    if (!self) return Physics::Raycast(eye, direction, hit, maxDistance, mask, TriggerQuery::Ignore);
    // Nearest first: the first hit that is not the player's own is what the eye sees.
    for (RayHit& h : Physics::RaycastAll(eye, direction, maxDistance, mask, TriggerQuery::Ignore)) {
        const Collider* c = h.collider.get();
        if (c && c->transform()->IsChildOf(self->transform())) continue;
        hit = std::move(h);
        return true;
    }
    return false;
}

ShipEnemy* SeenShipEnemy(const Camera& camera, const Entity* self, Vec3& aim, const ShipEnemy* keep) {
    const Vec3 eye = camera.transform()->position();
    ShipEnemy* best = nullptr;
    float bestDistance = math::Infinity;
    for (ShipEnemy* e : FindAll<ShipEnemy>()) {
        if (best && best == keep) break;
        if (e->Dead) continue;
        Vec3 at = BodyOf(*e);
        Vec3 d = at - eye;
        float dist = d.length();
        if ((dist >= bestDistance && e != keep) || !OnScreen(camera, at)) continue;
        RayHit hit;
        if (!EyeRay(eye, d, dist + 0.5f, Physics::DefaultRayLayers, self, hit) || !hit.collider ||
            hit.collider->GetComponentInParent<ShipEnemy>() != e)
            continue;
        best = e;
        bestDistance = dist;
        aim = at;
    }
    return best;
}

bool CrosshairBlocked(const Camera& camera, Vec3 aim, LayerMask mask, float& side) {
    const Ray ray = camera.ViewportRay({0.5f, 0.5f, 0.f});
    const float reach = (aim - ray.origin).length();
    RayHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, reach + 1.f, mask, TriggerQuery::Ignore) || !hit.collider ||
        hit.collider->GetComponentInParent<ShipEnemy>() || hit.distance >= reach - 1.f)
        return false;
    const float facing = Vec3::Dot(hit.normal, camera.transform()->right());
    side = std::fabs(facing) > 0.2f ? (facing > 0.f ? 1.f : -1.f) : 0.f;
    return true;
}

namespace {

// Nothing on `mask` stands between the camera and `point` but colliders of `own` (the thing
// looked at) and those within `slack` of the point.
bool InSight(Vec3 eye, Vec3 point, LayerMask mask, const Entity* own, float slack) {
    Vec3 d = point - eye;
    float dist = d.length();
    if (dist < 1e-3f) return true;
    for (const RayHit& h : Physics::RaycastAll(eye, d, dist, mask, TriggerQuery::Ignore)) {
        if (h.distance > dist - slack) break;
        const Collider* c = h.collider.get();
        if (!c || (own && (c->entity() == own || c->transform()->IsChildOf(own->transform())))) continue;
        return false;
    }
    return true;
}

}  // namespace

bool RocketThreatSeen(const Camera& camera, Vec3 target, LayerMask mask) {
    const Vec3 eye = camera.transform()->position();
    for (RPGRocket* r : FindAll<RPGRocket>()) {
        Vec3 at = r->transform()->position();
        if (Vec3::Angle(r->transform()->forward(), target - at) > 20.f) continue;  // not coming this way
        if (OnScreen(camera, at) && InSight(eye, at, mask, r->entity(), 0.1f)) return true;
    }
    return false;
}

bool HeardOffScreen(const Camera& camera, float hearing, Vec3& from) {
    const Vec3 eye = camera.transform()->position();
    float best = hearing;
    bool heard = false;
    for (AIController* s : FindAll<AIController>()) {
        if (s->life.isDead || !s->muzzleFlash || !s->muzzleFlash->activeInHierarchy()) continue;
        Vec3 head = HeadOf(*s);
        float dist = Vec3::Distance(head, eye);
        if (dist >= best || OnScreen(camera, head)) continue;
        best = dist;
        from = head;
        heard = true;
    }
    return heard;
}

namespace {
constexpr float kEdgeLook = 0.7f;  // how far ahead of a push it looks for ground
constexpr float kJumpDown = 4.f;   // a drop it takes onto ground below
}  // namespace

Vec2 KeepToGround(Vec3 here, Vec3 ahead, Vec3 right, Vec2 push) {
    ahead.y = right.y = 0.f;
    ahead = ahead.normalized();
    right = right.normalized();
    // Something to stand on a step along `v` (stick axes), no more than a jump down (water is not).
    const LayerMask solid{Physics::DefaultRayLayers.value & ~((1u << Layers::Player) | (1u << Layers::Water))};
    auto groundAlong = [&](Vec2 v) {
        Vec3 way = right * v.x + ahead * v.y;
        Vec3 at = here + (way.length() > 0.01f ? way.normalized() * kEdgeLook : Vec3{});
        return Physics::Raycast(at + Vec3{0, 1.f, 0}, Vec3::down(), 1.f + kJumpDown, solid, TriggerQuery::Ignore);
    };
    // With no ground under it already, it may step anywhere to find some.
    if (push.length() < 0.05f || !groundAlong({}) || groundAlong(push)) return push;
    const Vec2 left{-push.y, push.x}, rightSide{push.y, -push.x};
    return groundAlong(left) ? left : groundAlong(rightSide) ? rightSide : Vec2{};
}

Vec2 AimHand::TurnToward(Vec3 eye, Vec3 have, Vec3 point, float dt) const {
    Vec3 want = (point - eye).normalized();
    auto yawOf = [](Vec3 v) { return std::atan2(v.x, v.z) * math::RadToDeg; };
    auto pitchOf = [](Vec3 v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * math::RadToDeg; };
    const float cap = limits_.turnDegreesPerSecond * dt;
    return {math::Clamp(math::AngleDifference(yawOf(have), yawOf(want)) * 0.35f, -cap, cap),
            math::Clamp((pitchOf(want) - pitchOf(have)) * 0.35f, -cap, cap)};
}

Vec2 AimHand::Turn(Vec3 eye, Vec3 have, const SeenTarget& target, double now, float dt) {
    if (target.soldier != target_.get()) {  // a new target (or none): the eye needs its moment
        target_ = target.soldier;
        seenAt_ = now;
        reacted_ = false;
    }
    if (!target.soldier) {
        errorDegrees_ = 180.f;
        return {0.f, 0.f};
    }
    if (now - seenAt_ < limits_.reactionSeconds) {
        errorDegrees_ = Vec3::Angle(have, target.head - eye);
        return {0.f, 0.f};
    }
    reacted_ = true;

    // The wander drifts toward a fresh random offset a few times a second.
    if (now >= nextWanderAt_) {
        std::uniform_real_distribution<float> unit(-1.f, 1.f);
        wanderGoal_ = Vec2{unit(random_), unit(random_)} * limits_.wanderDegrees;
        nextWanderAt_ = now + 0.3 + 0.3 * (unit(random_) + 1.f) * 0.5f;
    }
    wander_ = Vec2::Lerp(wander_, wanderGoal_, 6.f * dt);

    Vec3 want = (target.head - eye).normalized();
    auto yawOf = [](Vec3 v) { return std::atan2(v.x, v.z) * math::RadToDeg; };
    auto pitchOf = [](Vec3 v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * math::RadToDeg; };
    float dyaw = math::AngleDifference(yawOf(have), yawOf(want) + wander_.x);
    float dpitch = pitchOf(want) + wander_.y - pitchOf(have);
    errorDegrees_ = std::sqrt(dyaw * dyaw + dpitch * dpitch);
    // A third of the error a frame, no faster than the hand can turn.
    const float cap = limits_.turnDegreesPerSecond * dt;
    return {math::Clamp(dyaw * 0.35f, -cap, cap), math::Clamp(dpitch * 0.35f, -cap, cap)};
}

Vec2 AimHand::Scan(Vec3 have, float centreYaw, float sweepDegrees, float dt) {
    const float yaw = std::atan2(have.x, have.z) * math::RadToDeg;
    const float pitch = std::atan2(have.y, std::sqrt(have.x * have.x + have.z * have.z)) * math::RadToDeg;
    const float off = math::AngleDifference(centreYaw, yaw);  // how far right of the centre the view is
    if (off > sweepDegrees) scanSign_ = -1.f;
    if (off < -sweepDegrees) scanSign_ = 1.f;
    const float cap = limits_.turnDegreesPerSecond * dt;
    return {scanSign_ * 0.5f * cap, math::Clamp(-pitch * 0.2f, -cap, cap)};
}

}  // namespace vk::app
