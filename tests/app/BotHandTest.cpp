// The bot's human limits: it sees only soldiers whose head is in sight, waits a reaction
// before turning to a new target, turns no faster than its cap, and its skill sets how good.
#include "app/BotHand.h"
#include "enemies/EnemyFixture.h"

namespace vk::test {
namespace {

using app::AimHand;
using app::HumanLimits;
using app::SeenTarget;

class BotHandTest : public EnemyTest {};

TEST_F(BotHandTest, TheEyeSeesOnlySoldiersWhoseHeadIsInSight) {
    Vornek::AIController* open = Soldier({6, 0, 20});
    Vornek::AIController* hidden = Soldier({0, 0, 12});  // nearer, but behind a wall
    Entity* wall = Make("Wall");
    wall->transform()->SetPosition({0, 1.5f, 8});
    wall->AddComponent<BoxCollider>()->size = {3, 3, 0.5f};
    StepFrames(2);
    const Vec3 eye{0, 1.6f, 0};
    SeenTarget seen = app::NearestSeenSoldier(eye, Physics::DefaultRayLayers);
    EXPECT_EQ(seen.soldier, open);
    Object::Destroy(wall);
    StepFrames(1);
    EXPECT_EQ(app::NearestSeenSoldier(eye, Physics::DefaultRayLayers).soldier, hidden) << "the wall gone, the nearer one";
    Object::Destroy(hidden->entity());
    Object::Destroy(open->entity());
    StepFrames(1);
    EXPECT_EQ(app::NearestSeenSoldier(eye, Physics::DefaultRayLayers).soldier, nullptr);
}

TEST_F(BotHandTest, ANewTargetWaitsTheReactionThenTheTurnIsCapped) {
    Vornek::AIController* s = Soldier({20, 0, 20});  // 45 degrees to the right
    StepFrames(2);
    const HumanLimits limits = HumanLimits::ForSkill(0.5f);
    EXPECT_NEAR(limits.reactionSeconds, 0.25f, 1e-6f);
    AimHand hand(limits, 7);
    const Vec3 eye{0, 1.6f, 0};
    const SeenTarget target{s, app::HeadOf(*s), 28.f};
    const float dt = 1.f / 60.f;
    double now = 10.0;
    int stillFrames = 0;
    Vec2 turn;
    for (; stillFrames < 60; ++stillFrames, now += dt) {
        turn = hand.Turn(eye, Vec3::forward(), target, now, dt);
        if (turn.x != 0.f || turn.y != 0.f) break;
    }
    EXPECT_NEAR(stillFrames * dt, limits.reactionSeconds, 1.5f * dt) << "no turn before the reaction";
    EXPECT_GT(turn.x, 0.f) << "then to the right";
    EXPECT_LE(turn.x, limits.turnDegreesPerSecond * dt + 1e-4f) << "no faster than the cap";
    EXPECT_FALSE(hand.OnTarget()) << "45 degrees off";

    // Skill orders the limits: a sharper player reacts sooner, turns faster, wanders less.
    const HumanLimits low = HumanLimits::ForSkill(0.2f), high = HumanLimits::ForSkill(1.f);
    EXPECT_GT(low.reactionSeconds, limits.reactionSeconds);
    EXPECT_GT(limits.reactionSeconds, high.reactionSeconds);
    EXPECT_LT(low.turnDegreesPerSecond, high.turnDegreesPerSecond);
    EXPECT_GT(low.wanderDegrees, high.wanderDegrees);
    EXPECT_EQ(HumanLimits::ForSkill(3.f).reactionSeconds, high.reactionSeconds) << "skill is clamped to 0..1";
}

}  // namespace
}  // namespace vk::test
