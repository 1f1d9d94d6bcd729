// The rocket soldier: it aims with its mark showing, then its rocket meets a player who stays
// up (in the open, or standing behind a wall the head shows over) and blows up there; one who
// ducks behind the wall, before the aim or while the rocket flies, takes nothing from it.
#include "EnemyFixture.h"
#include "platform/kit/FPSPlayer.h"

namespace vk::test {
namespace {

using Vornek::AIController;
using Vornek::State;

class RocketSoldierTest : public EnemyTest {
protected:
    /// The player's stance as the kit makes it: crouched, the capsule and the head drop.
    void Stance(bool crouched) {
        auto* capsule = player->GetComponent<CapsuleCollider>();
        capsule->height = crouched ? 1.35f : 1.8f;
        capsule->center = {0, capsule->height * 0.5f, 0};
        head->SetLocalPosition({0, crouched ? 1.0f : 1.6f, 0});
        Physics::SyncTransforms();
    }
};

TEST_F(RocketSoldierTest, ARocketHurtsAPlayerWhoStaysUpAndNotOneWhoDucksBehindTheWall) {
    struct Case {
        const char* name;
        bool wall, crouchedAtAim, ducksInFlight, hurt;
        float wallDepth = 0.8f, range = 22.f;
    };
    const Case cases[] = {
        {"standing in the open", false, false, false, true},
        {"standing behind the wall, head above it", true, false, false, true},
        {"crouched behind the wall", true, true, false, false},
        {"ducking once the rocket is on its way", true, false, true, false},
        // At full speed a rocket crosses more than a thin wall's depth in a step.
        {"crouched behind a thin wall, the rocket from afar", true, true, false, false, 0.4f, 45.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->hitPoints = 100.f;
        Stance(c.crouchedAtAim);
        Entity* wall = nullptr;
        if (c.wall) {  // a crate of the game's covers: 1.3 high, just in front of the player
            wall = Make("Crate");
            wall->transform()->SetPosition({0, 0.65f, 0.7f + c.wallDepth * 0.5f});
            wall->AddComponent<BoxCollider>()->size = {1.8f, 1.3f, c.wallDepth};
        }
        AIController* s = Soldier({0, 0, c.range}, 180.f, "prefabs/rocket_soldier");
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->rocketTemplate);
        s->state = State::FIRE;
        const int before = Count("rocket_fired");

        StepSeconds(0.5f);
        EXPECT_TRUE(s->AimingRocket());
        EXPECT_TRUE(s->rocketAimMark && s->rocketAimMark->activeInHierarchy()) << "the aim shows";
        EXPECT_EQ(Count("rocket_fired"), before) << "nothing leaves before the aim time";
        ASSERT_TRUE(StepUntil(2.f, [&] { return Count("rocket_fired") > before; }));
        EXPECT_FALSE(s->rocketAimMark->activeInHierarchy());
        if (c.ducksInFlight) Stance(true);
        StepSeconds(3.f);
        if (c.hurt)
            EXPECT_LT(player->hitPoints, 80.f) << "the rocket blew up on the player";
        else
            EXPECT_EQ(player->hitPoints, 100.f) << "the wall took it, or it passed over";
        Object::Destroy(s->entity());
        if (wall) Object::Destroy(wall);
        StepFrames(2);
    }
}

}  // namespace
}  // namespace vk::test
