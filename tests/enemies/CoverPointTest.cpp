// The player's cover points join the path in order of their priority, each prorityIndex ÷ 10
// seconds of game time after it is created, and not while time stands still.
#include "EnemyFixture.h"
#include "player/CoverPoint.h"

namespace vk::test {
namespace {

class CoverPointTest : public EnemyTest {};

TEST_F(CoverPointTest, CoverPointsJoinThePathInPriorityOrderAfterTheirDelay) {
    struct Placed { const char* name; float priority; };
    const Placed placed[] = {{"C", 25}, {"A", 5}, {"B", 12}};
    std::vector<CoverPoint*> made;
    for (const Placed& s : placed) {
        Entity* go = Make(s.name);
        go->SetActive(false);
        auto* cp = go->AddComponent<CoverPoint>();
        cp->prorityIndex = s.priority;
        go->SetActive(true);
        EXPECT_EQ(cp->mainCover.myTransform.get(), go->transform());
        made.push_back(cp);
    }
    auto names = [&] {
        std::string out;
        for (auto& c : input->coverPoints) out += c ? c->entity()->name : "?";
        return out;
    };
    StepSeconds(0.45f);
    EXPECT_EQ(names(), "");
    StepSeconds(0.1f);
    EXPECT_EQ(names(), "A");
    StepSeconds(0.7f);
    EXPECT_EQ(names(), "AB");
    StepSeconds(1.2f);  // 2.45 s
    EXPECT_EQ(names(), "AB");
    StepSeconds(0.1f);
    EXPECT_EQ(names(), "ABC");
}

TEST_F(CoverPointTest, WithTimeStoppedACoverPointWaitsUntilTimeRunsAgain) {
    Entity* go = Make("Late");
    go->SetActive(false);
    go->AddComponent<CoverPoint>()->prorityIndex = 25;
    go->SetActive(true);
    Time::timeScale = 0.f;
    StepSeconds(10.f);
    EXPECT_TRUE(input->coverPoints.empty());
    Time::timeScale = 1.f;
    StepSeconds(2.4f);
    EXPECT_TRUE(input->coverPoints.empty());
    StepSeconds(0.15f);
    EXPECT_EQ(input->coverPoints.size(), 1u);
}

}  // namespace
}  // namespace vk::test
