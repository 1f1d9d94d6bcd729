#include "app/BotHand.h"

#include <cmath>

#include "enemies/AIController.h"
#include "enemies/DamageManager.h"
#include "platform/physics/Physics.h"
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

SeenTarget NearestSeenSoldier(Vec3 eye, LayerMask mask, float range, const AIController* keep) {
    SeenTarget best;
    for (AIController* s : FindAll<AIController>()) {
        if (s->life.isDead || s->enemyType == AIController::Type::SkyDiver) continue;
        if (best.soldier && best.soldier == keep) break;
        Vec3 head = HeadOf(*s);
        Vec3 d = head - eye;
        float dist = d.length();
        if (dist > range || (s != keep && best.soldier && dist >= best.distance)) continue;
        RayHit hit;
        bool seen = Physics::Raycast(eye, d, hit, dist + 0.5f, mask, TriggerQuery::Ignore) && hit.collider &&
                    hit.collider->GetComponentInParent<AIController>() == s;
        if (seen) best = {s, head, dist};
    }
    return best;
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

}  // namespace vk::app
