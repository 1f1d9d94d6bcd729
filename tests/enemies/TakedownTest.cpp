// The balloon takedown on the open deck: the hang button is offered only at a dead body that
// may be lifted, leaving the body hides it, the tie animation's end lifts the body away, and
// the balloon rises at its speed.
#include "enemies/EnemyFixture.h"
#include "enemies/Hang.h"
#include "enemies/Hang_Enemy.h"
#include "enemies/ShipEnemy.h"
#include "player/BodyEventRelay.h"

namespace vk::test {
namespace {

class TakedownTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        level->TotalEnemies = 100;
        hangBtn = Make("HangButton");
        hangBtn->SetActive(false);
        ui->hangBtn = hangBtn;
        input->HangBtn = hangBtn;
        gc->uiController = ui;
    }
    ShipEnemy* Body(Vec3 at, bool canHang) {
        Entity* go = Spawn(Prefab("prefabs/ship_enemy"), at, Quat::Euler(0, 180, 0));
        auto* e = go->GetComponent<ShipEnemy>();
        e->canDetectPlayer = false;
        e->deadReplacement.reset();  // the body stays where it fell
        e->destroyTime = 60.f;
        e->hang->CanHang = canHang;
        return e;
    }
    void WalkTo(Vec3 p) {
        player->transform()->SetPosition(p);
        StepFrames(3);
    }
    Entity* hangBtn = nullptr;
};

TEST_F(TakedownTest, TheHangButtonIsOfferedOnlyAtADeadBodyThatMayBeLiftedAndLeavingHidesIt) {
    struct Case { bool dead; bool canHang; bool offered; };
    const Case cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        ShipEnemy* e = Body({0, 0, 20}, c.canHang);
        StepFrames(1);
        if (c.dead) e->getDamage(1000.f, e->transform(), false);
        WalkTo({0, 0, 19.6f});
        SCOPED_TRACE(std::string(c.dead ? "dead" : "alive") + (c.canHang ? "" : ", may not be lifted"));
        EXPECT_EQ(hangBtn->activeSelf(), c.offered);
        EXPECT_EQ(input->EnemyToHang.get(), c.offered ? e->hang.get() : nullptr);
        hangBtn->SetActive(true);  // as if another body had offered it
        WalkTo({0, 0, 0});
        EXPECT_EQ(hangBtn->activeSelf(), !c.dead) << "walking away from a body hides it";
        Object::Destroy(e->entity());
        input->EnemyToHang.reset();
        StepFrames(1);
    }
}

TEST_F(TakedownTest, TheTieAnimationsEndLiftsTheBodyAwayOnItsBalloon) {
    ShipEnemy* e = Body({0, 0, 20}, true);
    StepFrames(1);
    e->getDamage(1000.f, e->transform(), false);
    WalkTo({0, 0, 19.6f});
    ASSERT_TRUE(hangBtn->activeSelf());
    input->HangEnemy(true);  // the hang button
    EXPECT_FALSE(hangBtn->activeSelf());
    // The player's body plays the tie animation, whose last event reaches the controller.
    Make("Body", player->transform())->AddComponent<BodyEventRelay>()->EnemyHanged();
    StepFrames(2);
    EXPECT_FALSE(e->entity()->activeSelf()) << "the body is taken away";
    ASSERT_FALSE(FindAll<Hang_Enemy>().empty()) << "the balloon lift took its place";
    int balloons = 0;
    for (auto& [name, f] : events) balloons += name == "takedown" && f.find("kind")->asString() == "balloon";
    EXPECT_EQ(balloons, 1);
}

TEST_F(TakedownTest, ABalloonRisesAtItsSpeedAndStopsAtItsHeight) {
    Entity* top = Make("Top");
    top->transform()->SetPosition({0, 10, 30});
    Entity* lift = Make("Lift");
    lift->SetActive(false);
    lift->transform()->SetPosition({0, 0, 30});
    auto* h = lift->AddComponent<Hang_Enemy>();
    h->yPosition = top->transform();
    h->hangTime = 2.f;
    h->maxBaloonSize = 1.f;
    h->BaloonGrowFactor = 0.1f;
    lift->SetActive(true);
    StepSeconds(4.9f);
    EXPECT_LT(lift->transform()->position().y, 10.f);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(lift->transform()->position().y, 10.f) << "10 units at 2 a second: 5 s";
    float size = lift->transform()->localScale().x;
    StepSeconds(1.f);
    EXPECT_FLOAT_EQ(lift->transform()->localScale().x, size) << "at its height and size the balloon stops growing";
    EXPECT_GT(size, 1.4f) << "it kept growing past its size while it rose";
}

}  // namespace
}  // namespace vk::test
