// The ladder: a foot trigger switching the climbing volume on, and the volume carrying a
// player who pushes toward the ladder up and onto the top.
#include "WorldFixture.h"
#include "platform/kit/FPSInput.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/EdgeClimbTriggerActivate.h"
#include "player/LadderClimb.h"

namespace vk::test {
namespace {

// Lays out the scene along z: the player starts at -3 and faces the foot trigger, the ladder
// volume and the block behind it. Setting moveY is enough to walk into them in that order.
class LadderClimbTest : public WorldTest {
protected:
    void SetUp() override {
        Entity* ground = Make("Ground");
        ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
        // The box is 1 thick and centred at -0.5, which puts the walking surface at height 0.
        ground->transform()->SetPosition({0, -0.5f, 0});
        // A block 4 high in front of the player (the deckhouse the ladder is fixed to).
        Entity* wall = Make("Wall");
        wall->transform()->SetPosition({0, 2, 6.5f});
        // Spans heights 0 to 4 and z from 1.5 to 11.5, so the roof is at 4 and the climbed face at
        // z 1.5.
        wall->AddComponent<BoxCollider>()->size = {6, 4, 10};

        Entity* ladder = Make("Ladder");
        ladder->transform()->SetPosition({0, 2.5f, 1.1f});
        ladderBox = ladder->AddComponent<BoxCollider>();
        ladderBox->isTrigger = true;
        // Reaches from z 0.7 to the wall face at 1.5, and up to height 5, one unit above the roof,
        // so the volume still holds the player at the edge.
        ladderBox->size = {1.2f, 5, 0.8f};
        climb = ladder->AddComponent<LadderClimb>();

        foot = Make("Foot");
        foot->transform()->SetPosition({0, 0.75f, 0.6f});
        auto* footBox = foot->AddComponent<BoxCollider>();
        footBox->isTrigger = true;
        footBox->size = {1.6f, 1.5f, 1.2f};
        foot->AddComponent<EdgeClimbTriggerActivate>()->triggerToActivate = ladderBox;

        player = Make("Player");
        player->tag = "Player";
        player->layer = Layers::Player;
        player->transform()->SetPosition({0, 0.02f, -3});
        body = player->AddComponent<Rigidbody>();
        body->mass = 70.f;
        body->constraints = BodyFreeze::FreezeRotation;
        auto* capsule = player->AddComponent<CapsuleCollider>();
        // With the centre at half the height, the capsule's bottom sits at the entity's origin and
        // Height() gives the height of the feet.
        capsule->center = {0, 0.9f, 0};
        capsule->height = 1.8f;
        capsule->radius = 0.35f;
        input = player->AddComponent<FPSInput>();
        player->AddComponent<PlayerWalker>();
    }
    float Height() const { return player->transform()->position().y; }

    Entity* player = nullptr;
    Entity* foot = nullptr;
    Rigidbody* body = nullptr;
    FPSInput* input = nullptr;
    BoxCollider* ladderBox = nullptr;
    LadderClimb* climb = nullptr;
};

TEST_F(LadderClimbTest, TheFootSwitchesTheLadderOnAndPushingOnClimbsToTheTopAndOverTheEdge) {
    // Starts switched off, so that finding it on later proves the foot trigger did it.
    ladderBox->SetEnabled(false);
    input->moveY = 1.f;  // walk to the wall and keep pushing
    StepSeconds(2.f);
    EXPECT_TRUE(ladderBox->enabled()) << "the foot trigger switches the ladder on";
    StepSeconds(4.f);
    EXPECT_GT(Height(), 3.9f) << "climbed to the top";
    EXPECT_GT(player->transform()->position().z, 2.f) << "stepped over the edge onto the roof";
    // The roof is at 4 and the volume ends at 5, so this bound rules out a player still hanging
    // near its top.
    EXPECT_LT(Height(), 4.8f) << "and stands on it";
}

TEST_F(LadderClimbTest, WithoutAForwardPushOrWithTheLadderOffNobodyClimbs) {
    // With the foot active, the "ladder switched off" case would be switched on again by the
    // player standing in it.
    foot->SetActive(false);  // the volume alone
    struct Case { bool on; float pushY; float yaw; const char* what; };
    for (Case c : {Case{true, 0.f, 0.f, "standing still in the volume"}, Case{true, -1.f, 0.f, "backing away"},
                   Case{true, 1.f, 180.f, "walking off it, facing away"}, Case{false, 1.f, 0.f, "ladder switched off"}}) {
        // Already at the wall, in the volume.
        player->transform()->SetPosition({0, 0.02f, 0.9f});
        player->transform()->SetRotation(Quat::Euler(0, c.yaw, 0));
        // One player serves all four cases, so speed left from the previous case must not carry
        // into this one.
        body->SetVelocity({});
        ladderBox->SetEnabled(c.on);
        climb->SetEnabled(true);
        input->moveY = c.pushY;
        StepSeconds(1.5f);
        // The feet start at 0.02; half a unit leaves room for physics to settle but not for a
        // climb.
        EXPECT_LT(Height(), 0.5f) << c.what;
    }
}

}  // namespace
}  // namespace vk::test
