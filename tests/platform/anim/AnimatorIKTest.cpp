// Inverse kinematics: look-at and hand goals set in OnIKPass turn the bones, and the
// turn is an overlay on one frame's pose, not a drift that builds up.
#include <gtest/gtest.h>

#include "AnimFixture.h"

namespace vk::test {
namespace {

// Sets the goals it is given from OnIKPass, and counts the passes per layer.
class IKProbe : public Behaviour {
public:
    Animator* animator = nullptr;
    bool look = false, hand = false;
    Vec3 lookAt, handAt;
    float weight = 1.f, clamp = 0.f, body = 0.f;
    int passes[4] = {0, 0, 0, 0};
    Vec3 goalBefore;
    void OnIKPass(int layer) override {
        ++passes[layer];
        goalBefore = animator->GoalPosition(IkGoal::RightHand);
        if (look) {
            animator->SetGazeTarget(lookAt);
            animator->SetGazeWeights(weight, body, 1.f, 0.f, clamp);
        }
        if (hand) {
            animator->SetGoalPosition(IkGoal::RightHand, handAt);
            animator->SetGoalPositionWeight(IkGoal::RightHand, weight);
        }
    }
};

// The head nods a little so its rotation belongs to the clip; the arm is left to the scene.
const char* kIKController = R"({
  "clips": [ { "name": "Idle", "length": 1, "loop": true, "tracks": {
      "Head": { "rotation": [[0, [0, 0, 0]], [1, [0, 0, 0]]] } } } ],
  "layers": [ { "name": "Base Layer", "ikPass": true, "states": [ { "name": "Idle", "clip": "Idle" } ] },
              { "name": "NoIK", "states": [ { "name": "Idle", "clip": "Idle" } ] } ] })";

TEST_F(AnimTest, LookAtTurnsTheHeadTowardAPoint) {
    Body b = MakeBody(kIKController);
    auto* probe = b.root->AddComponent<IKProbe>();
    probe->animator = b.animator;
    probe->look = true;
    StepFrames(1);
    EXPECT_EQ(probe->passes[0], 1);
    EXPECT_EQ(probe->passes[1], 0) << "only layers marked ikPass get a pass";

    Vec3 headPos = b.head->position();
    struct Case { const char* what; Vec3 target; float weight, clamp; float expectDegrees; };
    const Case cases[] = {
        {"to the right, full weight", headPos + Vec3{3, 0, 0}, 1.f, 0.f, 0.f},
        {"up and ahead", headPos + Vec3{0, 2, 2}, 1.f, 0.f, 0.f},
        {"half weight turns half way", headPos + Vec3{3, 0, 0}, 0.5f, 0.f, 45.f},
        {"behind, clamped to 90 degrees", headPos + Vec3{0, 0, -3}, 1.f, 0.5f, 90.f},
    };
    for (auto& c : cases) {
        probe->lookAt = c.target;
        probe->weight = c.weight;
        probe->clamp = c.clamp;
        StepFrames(1);
        float off = Vec3::Angle(b.head->forward(), c.target - b.head->position());
        EXPECT_NEAR(off, c.expectDegrees, 1.f) << c.what;
    }

    // Drop the goal: the head goes back to the clip's pose at once, with nothing left over.
    probe->look = false;
    StepFrames(1);
    EXPECT_NEAR(Vec3::Angle(b.head->forward(), Vec3::forward()), 0.f, 0.1f);
}

TEST_F(AnimTest, HandGoalAimsTheArmAndDoesNotAccumulate) {
    Body b = MakeBody(kIKController);
    auto* probe = b.root->AddComponent<IKProbe>();
    probe->animator = b.animator;
    StepFrames(1);
    // Goals start each pass at the pose's own hand position.
    EXPECT_LT(Vec3::Distance(probe->goalBefore, b.hand->position()), 1e-4f);

    Quat rest = b.upperArm->localRotation();
    probe->hand = true;
    probe->handAt = b.upperArm->position() + Vec3{0, 0, 2};  // straight ahead of the shoulder
    for (int frame = 0; frame < 5; ++frame) {
        StepFrames(1);
        Vec3 arm = b.hand->position() - b.upperArm->position();
        EXPECT_NEAR(Vec3::Angle(arm, probe->handAt - b.upperArm->position()), 0.f, 0.5f) << "frame " << frame;
    }
    // The arm's rotation is not the clip's, yet the aim does not drift frame after frame:
    // once the goal goes, the arm is back where the scene put it.
    probe->hand = false;
    StepFrames(1);
    EXPECT_NEAR(Quat::Angle(b.upperArm->localRotation(), rest), 0.f, 0.01f);

    // Outside the pass, goal setters are ignored with one line.
    log.Clear();
    b.animator->SetGoalPositionWeight(IkGoal::RightHand, 1.f);
    b.animator->SetGoalPositionWeight(IkGoal::RightHand, 1.f);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(AnimTest, BoneTransformsByRole) {
    Body b = MakeBody(kIKController);
    EXPECT_EQ(b.animator->GetBoneTransform(BodyBone::Head), b.head);
    EXPECT_EQ(b.animator->GetBoneTransform(BodyBone::RightHand), b.hand);
    EXPECT_EQ(b.animator->GetBoneTransform(BodyBone::Hips), b.hips);
    EXPECT_EQ(b.animator->GetBoneTransform(BodyBone::LeftFoot), nullptr);
    EXPECT_EQ(b.animator->GetBoneTransform(BodyBone::LastBone), nullptr);
}

}  // namespace
}  // namespace vk::test
