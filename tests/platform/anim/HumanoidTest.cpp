// The shipped humanoid body and its controllers: every animator file loads clean, the body
// stands about 1.8 m tall with every bone the clips move, and the poses read as what they
// are from a distance — crouching lowers the head, running swings the limbs, victory raises
// the arms, death lays the body down.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "AnimFixture.h"
#include "platform/anim/BodyColors.h"
#include "platform/render/MeshRenderer.h"

namespace vk::test {
namespace {

// Stands in for the swimmer's script: records the operations the swim animations call.
std::vector<std::string> g_swimCalls;
class SwimEventProbe : public Behaviour {
public:
    void ActiveRootMotion() { g_swimCalls.push_back("ActiveRootMotion"); }
    void DeactiveRootMotion() { g_swimCalls.push_back("DeactiveRootMotion"); }
    void PlaySwimSound() { g_swimCalls.push_back("PlaySwimSound"); }
};
VORNEK_REFLECT(SwimEventProbe, METHOD(ActiveRootMotion), METHOD(DeactiveRootMotion), METHOD(PlaySwimSound));

class HumanoidTest : public AnimTest {
protected:
    /// A copy of the shipped body playing `controller` ("animators/player").
    Entity* Body(const std::string& controller) {
        std::vector<std::string> reports;
        Entity* tpl = world.LoadPrefab("prefabs/humanoid", &reports);
        for (auto& r : reports) ADD_FAILURE() << r;
        EXPECT_NE(tpl, nullptr);
        if (!tpl) return nullptr;
        Entity* body = Spawn(tpl, Vec3{}, Quat::identity());
        auto* a = body->GetComponent<Animator>();
        EXPECT_NE(a, nullptr);
        reports.clear();
        a->SetController(AnimatorController::Load(controller, &reports));
        for (auto& r : reports) ADD_FAILURE() << r;
        return body;
    }
    static float Y(Entity* body, BodyBone b) {
        return body->GetComponent<Animator>()->GetBoneTransform(b)->position().y;
    }
    static Vec3 P(Entity* body, BodyBone b) {
        return body->GetComponent<Animator>()->GetBoneTransform(b)->position();
    }
};

TEST(HumanoidContent, EveryAnimatorFileLoadsWithoutAReport) {
    std::filesystem::path dir = std::filesystem::path(VORNEK_ASSETS_DIR) / "animators";
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        ++files;
        std::vector<std::string> reports;
        EXPECT_TRUE(CheckAnimatorFile(e.path(), reports)) << e.path();
        for (auto& r : reports) ADD_FAILURE() << r;
    }
    EXPECT_GT(files, 0);
}

TEST_F(HumanoidTest, BodyIsWholeAndBindsEveryBone) {
    log.Clear();
    for (const char* c : {"animators/humanoid", "animators/player", "animators/soldier", "animators/shipenemy",
                          "animators/skydiver", "animators/swimmer"}) {
        Entity* body = Body(c);
        ASSERT_NE(body, nullptr);
        StepFrames(2);
        Animator* a = body->GetComponent<Animator>();
        for (BodyBone b : {BodyBone::Hips, BodyBone::Spine, BodyBone::Chest, BodyBone::Neck,
                                 BodyBone::Head, BodyBone::LeftHand, BodyBone::RightHand,
                                 BodyBone::LeftFoot, BodyBone::RightFoot, BodyBone::LeftLowerLeg})
            EXPECT_NE(a->GetBoneTransform(b), nullptr) << c << " " << HumanBoneName(b);
        EXPECT_NE(body->transform()->Find("Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand/WeaponHold"), nullptr);
        Object::Destroy(body);
        StepFrames(1);
    }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];

    // Height: the top of the head mesh is near 1.8 m, the feet on the ground.
    Entity* body = Body("animators/humanoid");
    StepFrames(1);
    Transform* headMesh = body->transform()->Find("Hips/Spine/Chest/Neck/Head/HeadMesh");
    ASSERT_NE(headMesh, nullptr);
    float top = headMesh->position().y + headMesh->worldScale().y * 0.5f;
    EXPECT_NEAR(top, 1.8f, 0.05f);
    Transform* foot = body->transform()->Find("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot/LeftFootMesh");
    ASSERT_NE(foot, nullptr);
    EXPECT_NEAR(foot->position().y - foot->worldScale().y * 0.5f, 0.f, 0.03f);
}

TEST_F(HumanoidTest, OverridesRecolourTheBodyButNotWhatItHolds) {
    std::filesystem::create_directories(TempAssets() / "prefabs");
    std::filesystem::copy_file(std::filesystem::path(VORNEK_ASSETS_DIR) / "prefabs/humanoid.json", TempAssets() / "prefabs/humanoid.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(TempAssets() / "animators");
    for (const char* f : {"humanoid.json", "humanoid_clips.json"})
        std::filesystem::copy_file(std::filesystem::path(VORNEK_ASSETS_DIR) / "animators" / f, TempAssets() / "animators" / f,
                                   std::filesystem::copy_options::overwrite_existing);
    WriteAsset("prefabs/redcoat.json", R"({ "name": "Redcoat", "children": [
        { "prefab": "prefabs/humanoid", "name": "Body",
          "overrides": { "BodyColors": { "topColor": [1, 0, 0] } } } ] })");
    world.SetAssetsDir(TempAssets());
    AnimatorController::ClearCache();
    std::vector<std::string> reports;
    Entity* tpl = world.LoadPrefab("prefabs/redcoat", &reports);
    ASSERT_NE(tpl, nullptr);
    for (auto& r : reports) ADD_FAILURE() << r;
    Entity* copy = Spawn(tpl, Vec3{}, Quat::identity());
    // A gun in the hand keeps its own colour.
    Transform* hold = copy->transform()->Find("Body/Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand/WeaponHold");
    ASSERT_NE(hold, nullptr);
    Entity* gun = Make("Gun", hold);
    auto* gunMesh = gun->AddComponent<MeshRenderer>();
    gunMesh->material.color = Color::black();
    copy->transform()->Find("Body")->entity()->GetComponent<BodyColors>()->Apply();

    auto colorOf = [&](const std::string& path) {
        Transform* t = copy->transform()->Find("Body/" + path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->entity()->GetComponent<MeshRenderer>()->material.color : Color::transparent();
    };
    EXPECT_EQ(colorOf("Hips/Spine/Chest/ChestMesh").r, 1.f);
    EXPECT_EQ(colorOf("Hips/Spine/Chest/ChestMesh").g, 0.f);
    EXPECT_EQ(colorOf("Hips/Spine/Chest/LeftShoulder/LeftUpperArm/LeftUpperArmMesh").r, 1.f);
    EXPECT_NE(colorOf("Hips/Spine/Chest/Neck/Head/HeadMesh").r, 1.f) << "skin stays skin";
    EXPECT_NE(colorOf("Hips/LeftUpperLeg/LeftUpperLegMesh").r, 1.f) << "trousers stay";
    EXPECT_EQ(gunMesh->material.color.r, 0.f);
    AnimatorController::ClearCache();
}

TEST_F(HumanoidTest, PosesReadClearly) {
    Entity* player = Body("animators/player");
    Animator* a = player->GetComponent<Animator>();
    StepSeconds(0.5f);
    float standingHead = Y(player, BodyBone::Head);
    EXPECT_GT(standingHead, 1.5f);

    // Crouched ("MoveState" 2): the head comes down by a good part of a metre.
    a->SetInteger("MoveState", 2);
    StepSeconds(0.6f);
    EXPECT_TRUE(a->CurrentState(0).Is("Crouch"));
    EXPECT_LT(Y(player, BodyBone::Head), standingHead - 0.3f);

    // Running ("MoveState" 1): the feet and hands trade places along the body's forward axis.
    a->SetInteger("MoveState", 1);
    StepSeconds(0.5f);
    float minFoot = 1e9f, maxFoot = -1e9f, minHand = 1e9f, maxHand = -1e9f;
    for (int i = 0; i < 45; ++i) {
        StepFrames(1);
        float f = P(player, BodyBone::LeftFoot).z - P(player, BodyBone::RightFoot).z;
        float h = P(player, BodyBone::LeftHand).z - P(player, BodyBone::RightHand).z;
        minFoot = std::min(minFoot, f), maxFoot = std::max(maxFoot, f);
        minHand = std::min(minHand, h), maxHand = std::max(maxHand, h);
    }
    EXPECT_GT(maxFoot - minFoot, 0.5f) << "legs swing";
    EXPECT_GT(maxHand - minHand, 0.3f) << "arms swing";

    // Victory on the cover-path layer: both hands above the head.
    a->SetInteger("MoveState", 0);
    a->SetLayerWeight(3, 1.f);
    a->SetTrigger("Victory");
    StepSeconds(0.6f);
    EXPECT_TRUE(a->CurrentState(3).Is("Victory"));
    EXPECT_GT(Y(player, BodyBone::LeftHand), Y(player, BodyBone::Head));
    EXPECT_GT(Y(player, BodyBone::RightHand), Y(player, BodyBone::Head));
    // Back to the path's run: "Run" leaves the victory pose.
    a->SetBool("Run", true);
    StepSeconds(0.5f);
    EXPECT_TRUE(a->CurrentState(3).Is("Run"));
    // With the layer at weight 0 the base layer shows again.
    a->SetLayerWeight(3, 0.f);
    StepSeconds(0.3f);
    EXPECT_NEAR(Y(player, BodyBone::Head), standingHead, 0.08f);

    // Death: the body ends lying on the ground.
    Entity* soldier = Body("animators/soldier");
    Animator* s = soldier->GetComponent<Animator>();
    StepFrames(2);
    s->Play("Death");
    StepSeconds(2.f);
    EXPECT_LT(Y(soldier, BodyBone::Head), 0.4f);
    EXPECT_LT(Y(soldier, BodyBone::Hips), 0.3f);
}

TEST_F(HumanoidTest, PlayerCoverPathSequence) {
    // The cover path's own order of calls: run, reach cover (slide), settle crouched, then
    // the layer fades out and the kit's crouch shows.
    Entity* player = Body("animators/player");
    Animator* a = player->GetComponent<Animator>();
    StepFrames(1);
    a->SetLayerWeight(3, 1.f);
    a->SetBool("Run", true);
    StepSeconds(0.5f);
    EXPECT_TRUE(a->CurrentState(3).Is("Run"));
    a->SetBool("Run", false);
    a->SetBool("Cover", true);
    StepSeconds(0.3f);
    EXPECT_TRUE(a->CurrentState(3).Is("Slide"));
    EXPECT_LT(Y(player, BodyBone::Hips), 0.6f) << "sliding low";
    a->SetInteger("MoveState", 2);
    StepSeconds(0.3f);
    a->SetBool("Cover", false);
    a->SetBool("Run", true);
    StepSeconds(0.4f);
    a->SetLayerWeight(3, 0.f);
    StepSeconds(0.4f);
    EXPECT_TRUE(a->CurrentState(0).Is("Crouch"));
    EXPECT_LT(Y(player, BodyBone::Head), 1.4f);

    // Tying up an enemy: the tie animation calls EnemyHanged at its end (no receiver here:
    // one line that says so).
    log.Clear();
    a->SetBool("IsTie", true);
    a->SetLayerWeight(5, 1.f);
    StepSeconds(3.f);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("EnemyHanged"), std::string::npos);
}

TEST_F(HumanoidTest, SoldierStates) {
    Entity* soldier = Body("animators/soldier");
    Animator* a = soldier->GetComponent<Animator>();
    StepFrames(1);
    float standingHead = Y(soldier, BodyBone::Head);
    // The soldier's own calls: run to the spot, reload in cover, then fire.
    a->SetBool("Run", true);
    StepSeconds(0.4f);
    EXPECT_TRUE(a->CurrentState(0).Is("Run"));
    a->SetBool("Run", false);
    a->SetBool("Reload", true);
    StepSeconds(2.f);
    EXPECT_TRUE(a->CurrentState(0).Is("Cover")) << a->CurrentState(0).name;
    EXPECT_LT(Y(soldier, BodyBone::Head), standingHead - 0.3f) << "crouched behind cover";
    a->SetBool("Reload", false);
    a->SetBool("Shoot", true);
    StepSeconds(0.5f);
    EXPECT_TRUE(a->CurrentState(0).Is("Shoot"));
    // The gun hand is up in front of the chest.
    EXPECT_GT(P(soldier, BodyBone::RightHand).z, 0.25f);
    // A hit plays on its own layer and ends.
    a->SetTrigger("Hit");
    StepFrames(5);
    EXPECT_TRUE(a->CurrentState(1).Is("Hit"));
    StepSeconds(1.f);
    EXPECT_TRUE(a->CurrentState(1).Is("Empty"));
    // The commando's rope layer: hands above the head while sliding down, until the ground.
    a->SetLayerWeight(2, 1.f);
    a->SetFloat("Type", 1.f);
    StepSeconds(0.3f);
    EXPECT_GT(Y(soldier, BodyBone::RightHand), Y(soldier, BodyBone::Head));
    a->SetBool("Ground", true);
    StepSeconds(1.f);
    EXPECT_TRUE(a->CurrentState(2).Is("Empty"));
}

TEST_F(HumanoidTest, SwimmerDivesThenStrokesWithItsEvents) {
    Entity* swimmer = Body("animators/swimmer");
    swimmer->AddComponent<SwimEventProbe>();
    Animator* a = swimmer->GetComponent<Animator>();
    g_swimCalls.clear();
    StepFrames(1);
    a->SetTrigger("Jumptodive");
    StepSeconds(2.2f);
    EXPECT_EQ(g_swimCalls, (std::vector<std::string>{"ActiveRootMotion", "DeactiveRootMotion"}));
    EXPECT_TRUE(a->CurrentState(0).Is("Tread"));
    g_swimCalls.clear();
    a->SetFloat("Swiming", 1.f);
    StepSeconds(0.5f);
    ASSERT_TRUE(a->CurrentState(0).Is("Swim"));
    float stroke = a->CurrentState(0).length;
    g_swimCalls.clear();
    StepSeconds(stroke * 3.f);
    EXPECT_EQ(g_swimCalls.size(), 3u) << "one stroke sound per stroke";
    // Touching a metal object plays the slow death directly.
    a->Play("Death slow");
    StepSeconds(3.f);
    EXPECT_LT(Y(swimmer, BodyBone::Head), 0.4f);
}

TEST_F(HumanoidTest, SkydiverPhases) {
    Entity* diver = Body("animators/skydiver");
    Animator* a = diver->GetComponent<Animator>();
    StepFrames(1);
    const struct { const char* what; std::function<void()> act; const char* state; } steps[] = {
        {"walks to the helicopter", [&] { a->SetFloat("Y", 1.f); }, "Walk"},
        {"rides in the door", [&] { a->SetBool("Ground", false); }, "Hang"},
        {"jumps", [&] { a->SetBool("Jump", true); }, "FreeFall"},
        {"opens the parachute", [&] { a->SetBool("Jump", false); a->SetBool("Parachute", true); }, "Parachute"},
        {"lands and walks on", [&] { a->SetBool("Ground", true); }, "Walk"},
        {"crouches at the cover point", [&] { a->SetBool("Cover", true); }, "Cover"},
    };
    for (auto& s : steps) {
        s.act();
        StepSeconds(1.5f);
        EXPECT_TRUE(a->CurrentState(0).Is(s.state)) << s.what << ": " << a->CurrentState(0).name;
    }
}

}  // namespace
}  // namespace vk::test
