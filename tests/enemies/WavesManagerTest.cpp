// Wave release of an encounter: the helicopter wave, ground waves one soldier a second with a
// bombing run after each, the release counts (also for a kill landing while a wave is still
// arriving), the move on at the last kill, the cover-spot cursor, and the kill reports of
// the encounter's soldiers.
#include "EnemyFixture.h"
#include "enemies/DamageManager.h"
#include "enemies/EncounterStart.h"
#include "player/CoverPoint.h"

namespace vk::test {
namespace {

using Vornek::AIController;
using Vornek::WavesManager;
using Vornek::WavesPoint;

// Drives an encounter by hand: Start() gives the wave sizes, wakes the manager and asks for the
// first wave, and an OnEnemyDead() call stands for a kill. A kill can bring on the next ground
// wave or, when it is the last, move the player to the next cover point. The tests read the result
// from the list of ground soldiers, from currentWave and from Sent(), where 1 counts jets on
// bombing runs and 2 helicopters. Soldiers arrive over time, so the seconds stepped between kills
// decide whether a wave is still arriving or complete.
class WavesTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        // Parked aircraft made in code: four jets and two helicopters, so a request always finds one.
        Entity* hangar = Make("Hangar");
        hangar->SetActive(false);
        Entity* jet = Make("Jet", hangar->transform());
        jet->AddComponent<Vornek::AircraftController>()->type = Vornek::AircraftType::F16;
        Entity* heli = Make("Heli", hangar->transform());
        heli->AddComponent<Vornek::AircraftController>()->type = Vornek::AircraftType::Heli;
        // The three models are used in turn for six aircraft: two rounds of jet, jet, helicopter
        // give four jets and two helicopters.
        air = Coordinator({jet, jet, heli}, 6);

        // The ground-wave soldier: a template under a hidden parent, so copies wake but it does not.
        Entity* tpl = Make("Grunt", hangar->transform());
        tpl->AddComponent<AIController>();
        Entity* go = Make("Waves");
        // Kept inactive until Start(), so that the wave sizes and any field a test changes are in
        // place before the manager wakes.
        go->SetActive(false);
        waves = go->AddComponent<WavesManager>();
        waves->enemyTemplate = tpl;
        waves->spwanPoint = Make("Spawn")->transform();
        waves->spwanPoint->SetPosition({5, 0, 30});
        for (int i = 0; i < 6; ++i) waves->wavesPoints.push_back(Spot({float(i) * 2 - 5, 0, 25}));
        for (int i = 0; i < 3; ++i) {
            Entity* cp = Make("Cover" + std::to_string(i));
            input->coverPoints.push_back(cp->AddComponent<CoverPoint>());
        }
    }
    void Start(std::vector<int> sizes) {
        waves->wavesEnemy = std::move(sizes);
        waves->entity()->SetActive(true);
        waves->ShowEnemyWave();
    }
    // Counts entries, not living soldiers: those brought by helicopter are not in the list, and a
    // dead soldier's entry stays.
    int Enemies() const { return int(waves->enemies.size()); }

    Vornek::AircraftCR* air = nullptr;
    WavesManager* waves = nullptr;
};

TEST_F(WavesTest, ThreeFourTwoReleasesAtTheSecondAndSixthKillAndMovesOnAtTheNinth) {
    // A ground wave is released when one soldier is left of those sent so far: wave 1 at kill 3 -
    // 1 = 2, wave 2 at kill 3 + 4 - 1 = 6. The last kill is number 3 + 4 + 2 = 9.
    Start({3, 4, 2});
    EXPECT_EQ(waves->totalNumberOfEnemy, 9);
    EXPECT_EQ(Sent(2), 1) << "wave 0 comes by helicopter";
    EXPECT_EQ(air->currentAircraft->maxSoldier, 3);
    // This is the number of the next wave to send, so it is 1 as soon as the helicopter is called.
    EXPECT_EQ(waves->currentWave, 1);

    // Kill number -> ground soldiers created once the wave has arrived, and bombing runs.
    struct Step { int kill; int enemiesAfter; int jetsAfter; int currentWaveAfter; };
    const Step steps[] = {{1, 0, 0, 1}, {2, 4, 1, 2}, {3, 4, 1, 2}, {4, 4, 1, 2}, {5, 4, 1, 2},
                          {6, 6, 2, 3}, {7, 6, 2, 3}, {8, 6, 2, 3}};
    for (const Step& s : steps) {
        waves->OnEnemyDead();
        // Four soldiers and the bombing run take about 4 s, so after 6 s no wave is half arrived
        // when the next kill comes.
        StepSeconds(6.f);
        EXPECT_EQ(Enemies(), s.enemiesAfter) << "after kill " << s.kill;
        EXPECT_EQ(Sent(1), s.jetsAfter) << "after kill " << s.kill;
        EXPECT_EQ(waves->currentWave, s.currentWaveAfter) << "after kill " << s.kill;
        EXPECT_EQ(input->currentPoint, 0) << "after kill " << s.kill;
    }
    EXPECT_EQ(Sent(2), 1);
    waves->OnEnemyDead();
    EXPECT_EQ(input->currentPoint, 1) << "the ninth kill moves the player on";

    // A ground wave is created one soldier a second at the spawn point, each given a spot.
    for (auto& e : waves->enemies) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->transform()->position(), (Vec3{5, 0, 30}));
        auto* ai = e->GetComponent<AIController>();
        EXPECT_TRUE(ai->coverPoint) << e->name;
        EXPECT_EQ(ai->wavesManager.get(), waves);
    }
}

TEST_F(WavesTest, GroundWaveArrivesOneSoldierASecondThenTheBombingRun) {
    Start({2, 3});
    waves->OnEnemyDead();  // one of wave 0 left: wave 1 goes at once
    // The first soldier is created inside the OnEnemyDead() call, before any time passes; the
    // others follow at 1 s and 2 s, and the jet at 3 s.
    EXPECT_EQ(Enemies(), 1);
    StepSeconds(1.02f);
    EXPECT_EQ(Enemies(), 2);
    StepSeconds(1.f);
    EXPECT_EQ(Enemies(), 3);
    EXPECT_EQ(Sent(1), 0) << "the run follows the last soldier's second";
    StepSeconds(1.f);
    EXPECT_EQ(Sent(1), 1);
    EXPECT_EQ(waves->currentWave, 2);
}

// The overlap: how many soldiers of the waves before may still live when a ground wave comes
// (1, the kill before the last, is the case of the tests above).
TEST_F(WavesTest, AnOverlapOfTwoSendsTheGroundWaveAtTheFirstKillOfThree) {
    // With an overlap of 2, wave 1 goes at kill 3 - 2 = 1. The three seconds stepped before that
    // kill show that time alone releases nothing.
    waves->waveOverlap = 2;
    Start({3, 2});
    StepSeconds(3.f);
    EXPECT_EQ(Enemies(), 0);
    waves->OnEnemyDead();
    StepSeconds(0.1f);
    EXPECT_EQ(Enemies(), 1) << "two of the helicopter wave still live";
    StepSeconds(3.f);
    EXPECT_EQ(Enemies(), 2) << "released once";
    EXPECT_EQ(Sent(1), 1);
}

TEST_F(WavesTest, AnOverlapAsLargeAsTheHelicopterWaveSendsTheGroundWaveAsTheEncounterBegins) {
    // Wave 1 needs 3 - 3 = 0 kills and goes at once. Wave 2 needs 3 + 2 - 3 = 2, the two kills
    // made below.
    waves->waveOverlap = 3;
    Start({3, 2, 2});
    StepSeconds(0.1f);
    EXPECT_EQ(Sent(2), 1);
    EXPECT_EQ(Enemies(), 1) << "no kill needed";
    StepSeconds(3.f);
    EXPECT_EQ(Enemies(), 2) << "the wave after waits: five are alive";
    for (int k = 0; k < 2; ++k) waves->OnEnemyDead();
    StepSeconds(0.1f);
    EXPECT_EQ(Enemies(), 3) << "with three of five left the third wave comes";
}

TEST_F(WavesTest, AGroundWaveSendsItsRocketSoldiersFirst) {
    Entity* rocketeer = Make("Rocketeer", waves->enemyTemplate->transform()->parent());
    rocketeer->AddComponent<AIController>();
    waves->rocketTemplate = rocketeer;
    // Indexed by wave number: the first entry is for the helicopter's wave, and wave 1 has two
    // rocket soldiers among its three.
    waves->rocketsInWave = {0, 2};  // wave 2 is past the list: no rockets there
    Start({2, 3, 2});
    waves->OnEnemyDead();  // releases wave 1
    // Past the third soldier at 2 s and the jet at 3 s, so wave 1 is complete and kill 2 + 3 - 1 =
    // 4 can release wave 2 without a wait.
    StepSeconds(3.1f);
    waves->OnEnemyDead();
    waves->OnEnemyDead();
    waves->OnEnemyDead();  // releases wave 2
    StepSeconds(2.1f);
    std::vector<std::string> names;
    // A copy's name is the template's name with a suffix after a space, so cutting at the space
    // tells which template it came from. A soldier already gone would be listed as a dash.
    for (auto& e : waves->enemies) names.push_back(e ? e->name.substr(0, e->name.find(' ')) : "-");
    EXPECT_EQ(names, (std::vector<std::string>{"Rocketeer", "Rocketeer", "Grunt", "Grunt", "Grunt"}));
}

TEST_F(WavesTest, AKillWhileAWaveArrivesIsTestedAgainWhenTheWaveHasArrived) {
    Start({2, 3, 2});
    waves->OnEnemyDead();  // releases wave 1 (2 = 1 + 1)
    StepSeconds(0.5f);
    // Wave 1 is still arriving: kills 2, 3 and 4 reach wave 2's release count (2 + 3 - 1).
    waves->OnEnemyDead();
    waves->OnEnemyDead();
    waves->OnEnemyDead();
    EXPECT_EQ(waves->currentWave, 1);
    StepSeconds(2.f);
    EXPECT_EQ(Enemies(), 3) << "wave 1 is not released a second time";
    // By now 3.5 s have passed since wave 1 was released: its jet left at 3 s, the kills were
    // tested again and wave 2 is on its way.
    StepSeconds(1.f);
    EXPECT_EQ(waves->currentWave, 2);
    StepSeconds(3.f);
    EXPECT_EQ(Enemies(), 5) << "wave 2 follows once wave 1 has arrived";
    EXPECT_EQ(Sent(1), 2);
    for (int k = 5; k <= 7; ++k) waves->OnEnemyDead();
    EXPECT_EQ(input->currentPoint, 1);
}

TEST_F(WavesTest, OneWaveOfNIsTheHelicopterAloneAndTheKillBeforeTheLastLogsTheMissingWave) {
    Start({4});
    EXPECT_EQ(Sent(2), 1);
    // With a single wave of 4 the next release falls at kill 4 - 1 = 3, so two kills ask for
    // nothing and the third asks for a wave that is not in the list.
    for (int k = 1; k <= 2; ++k) waves->OnEnemyDead();
    EXPECT_FALSE(log.Contains("Waves Enemy Greater Then instantiate Point"));
    waves->OnEnemyDead();
    EXPECT_TRUE(log.Contains("1 Waves Enemy Greater Then instantiate Point ...check in Waves"));
    StepSeconds(3.f);
    EXPECT_EQ(Enemies(), 0);
    EXPECT_EQ(Sent(1), 0) << "no ground wave, no bombing run";
    waves->OnEnemyDead();
    EXPECT_EQ(input->currentPoint, 1);

    // Another release call after the last kill moves the player on again (the controller
    // ignores it while the move is under way).
    waves->ShowEnemyWave();
    EXPECT_EQ(input->currentPoint, 1);
    // While nextPath is set a move is under way and further ones are ignored. Clearing it by hand
    // stands for the player's arrival, so the next call moves on from 1 to 2.
    input->nextPath = false;
    waves->ShowEnemyWave();
    EXPECT_EQ(input->currentPoint, 2);
}

TEST_F(WavesTest, NoEnemiesInTheWavesIsReportedAndMovesThePlayerOnAtOnce) {
    for (std::vector<int> sizes : {std::vector<int>{}, std::vector<int>{0, 0}}) {
        log.Clear();
        input->currentPoint = 0;
        input->nextPath = false;
        waves->entity()->SetActive(false);
        Start(sizes);
        EXPECT_TRUE(log.Contains("Please insert Enemy in Waves list...")) << sizes.size();
        EXPECT_EQ(input->currentPoint, 1) << sizes.size();
        EXPECT_EQ(Sent(2), 0);
    }
}

TEST_F(WavesTest, CoverSpotCursorStartsAtTheSecondSpotWrapsAndSaysNone) {
    auto index = [&](WavesPoint* p) {
        for (std::size_t i = 0; i < waves->wavesPoints.size(); ++i)
            if (waves->wavesPoints[i].get() == p) return int(i);
        return -1;
    };
    struct Case {
        const char* what;
        int spots;
        std::vector<int> used;  // spots taken before the calls
        int living;             // ground soldiers alive
        std::vector<int> expect;  // spot index per call, -1 = none
        int cursorAfter;
    };
    // The cursor steps on before it looks, so from 0 the order is 1, 2, 0. The call after that
    // goes round once, finds all three taken, gives none and ends at 0 again. With a single spot
    // the step wraps at once: (0 + 1) % 1 = 0.
    const Case cases[] = {
        {"free spots in turn, wrapping to the first", 3, {}, 0, {1, 2, 0, -1}, 0},
        {"taken spots are passed over", 4, {1, 2}, 0, {3, 0, -1}, 0},
        {"all taken: one full turn, then none", 3, {0, 1, 2}, 0, {-1}, 0},
        {"more living soldiers than spots: none, cursor untouched", 4, {}, 5, {-1}, 0},
        {"one spot is always index 0", 1, {}, 0, {0}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets new spots, an empty list of soldiers and the cursor at 0, because a spot
        // once handed out stays marked.
        waves->wavesPoints.clear();
        waves->enemies.clear();
        waves->currentWavesPoint = 0;
        for (int i = 0; i < c.spots; ++i) waves->wavesPoints.push_back(Spot({float(i), 0, 10}));
        for (int u : c.used) waves->wavesPoints[std::size_t(u)]->isUsed = true;
        for (int i = 0; i < c.living; ++i) waves->enemies.push_back(Make("Alive"));
        std::vector<int> got;
        for (std::size_t i = 0; i < c.expect.size(); ++i) got.push_back(index(waves->GetEnemyCoverPoint()));
        EXPECT_EQ(got, c.expect) << c.what;
        EXPECT_EQ(waves->currentWavesPoint, c.cursorAfter) << c.what;
        EXPECT_EQ(waves->_cover.get(), got.back() < 0 ? nullptr : waves->wavesPoints[std::size_t(got.back())].get()) << c.what;
        for (int g : got)
            if (g >= 0) { EXPECT_TRUE(waves->wavesPoints[std::size_t(g)]->isUsed) << c.what; }
    }
}

TEST_F(WavesTest, RemainingEnemiesCountsOnlySoldiersStillThere) {
    for (int i = 0; i < 3; ++i) waves->enemies.push_back(Make("E" + std::to_string(i)));
    Object::Destroy(waves->enemies[1].get());
    EXPECT_EQ(waves->GetRemainingEnemy(), 2) << "a soldier removed this frame no longer counts";
    StepFrames(1);
    EXPECT_FALSE(waves->enemies[1]);
    EXPECT_EQ(waves->GetRemainingEnemy(), 2);
    EXPECT_EQ(waves->remainingEnemies, 2);
    EXPECT_EQ(waves->enemies.size(), 3u) << "entries are never removed";
}

TEST_F(WavesTest, ASoldiersDeathIsReportedToItsEncounterAndTheLevelKills) {
    Start({1, 1});
    AIController* s = Soldier({0, 0, 20});
    ASSERT_NE(s, nullptr);
    // This soldier is tied to the encounter by hand. A spot handed out by the manager is marked as
    // taken, so the flag is set here as well, or its release at the death could not be seen.
    s->wavesManager = waves;
    s->coverPoint = waves->wavesPoints[0];
    waves->wavesPoints[0]->isUsed = true;
    StepFrames(2);
    auto zones = s->GetComponentsInChildren<Vornek::DamageManager>();
    ASSERT_EQ(zones.size(), 3u);
    for (auto* z : zones)
        if (z->bodyPart == Vornek::BodyParts::Legs) z->ApplyDamage(500.f, {}, {}, nullptr, true, false);
    EXPECT_EQ(waves->totalKilledEnemy, 1);
    EXPECT_EQ(level->levelKilledEnemies, 1);
    EXPECT_FALSE(waves->wavesPoints[0]->isUsed) << "the dead soldier's spot is free again";
    StepFrames(1);
    EXPECT_EQ(Enemies(), 1) << "the kill released wave 1";
}

TEST_F(WavesTest, TheEncounterStartsWhenThePlayerSettlesIntoItsCover) {
    Entity* go = Make("Encounter");
    go->SetActive(false);
    auto* start = go->AddComponent<Vornek::EncounterStart>();
    start->coverPoint = input->coverPoints[1];
    // The index names cover 0 while coverPoint is cover 1. The first moment below, at point 0,
    // must start nothing, so it is coverPoint that decides.
    start->targetPointIndex = 0;
    // The manager has to be below the encounter before the encounter wakes, since wavesManager is
    // not set here and is expected to be found by itself.
    waves->transform()->SetParent(go->transform());
    waves->wavesEnemy = {2};
    go->SetActive(true);
    EXPECT_EQ(start->wavesManager.get(), waves);

    // The moments run in order on one encounter, and started stays true once set, so the one that
    // starts it has to come last.
    struct Moment { int point; PlayerState state; bool moving; bool starts; };
    const Moment moments[] = {
        {0, PlayerState::Cover, false, false},   // settled elsewhere
        {1, PlayerState::Run, true, false},      // on the way
        {1, PlayerState::Slide, true, false},
        {1, PlayerState::Shoot, false, true},    // settled here
    };
    for (const Moment& m : moments) {
        input->currentPoint = m.point;
        input->playerState = m.state;
        input->nextPath = m.moving;
        StepFrames(1);
        EXPECT_EQ(start->started, m.starts) << "point " << m.point << " state " << int(m.state);
    }
    EXPECT_TRUE(waves->entity()->activeSelf());
    EXPECT_EQ(Sent(2), 1);
    input->playerState = PlayerState::Cover;
    StepFrames(3);
    EXPECT_EQ(Sent(2), 1) << "an encounter starts once";
}


TEST_F(WavesTest, AHelicopterRequestWithTheFleetInFlightWaitsForOneToComeBack) {
    air->DropSoldiers(1);
    air->DropSoldiers(1);
    ASSERT_EQ(Sent(2), 2) << "both helicopters are in the air";
    Start({2});
    StepSeconds(1.f);
    EXPECT_EQ(Sent(2), 2) << "none idle: the encounter's request waits";
    Vornek::AircraftController* back = nullptr;
    for (auto& a : air->aircraftController)
        if (a && a->type == Vornek::AircraftType::Heli) back = a.get();
    back->entity()->SetActive(false);  // one parks again
    StepSeconds(0.5f);
    EXPECT_EQ(Sent(2), 3) << "the waiting request takes it";
    EXPECT_EQ(back->encounter.get(), waves);
    EXPECT_EQ(air->currentAircraft->maxSoldier, 2);
    waves->OnEnemyDead();
    waves->OnEnemyDead();
    EXPECT_EQ(input->currentPoint, 1) << "the encounter ends at its last kill";
}

TEST_F(WavesTest, OnlyTheEncounterAtThePlayersCoverMovesThePlayerOn) {
    Entity* go = Make("Encounter");
    auto* start = go->AddComponent<Vornek::EncounterStart>();
    start->coverPoint = input->coverPoints[0];
    waves->transform()->SetParent(go->transform());
    struct Case { const char* what; int playerAt; int pointAfter; };
    // Both cases end at point 1 for different reasons: from 0 the last kill moves the player on,
    // while from 1 a move would give 2.
    const Case cases[] = {
        {"the player fights here", 0, 1},
        {"the player has gone on to the next cover", 1, 1},
    };
    for (const Case& c : cases) {
        // One manager serves both cases, so its kill and wave counts are set back before Start().
        // nextPath is cleared too, since a move still under way would block the next one and hide
        // the result.
        waves->entity()->SetActive(false);
        waves->totalKilledEnemy = 0;
        waves->currentWave = 0;
        input->nextPath = false;
        input->currentPoint = c.playerAt;
        Start({2});
        waves->OnEnemyDead();
        waves->OnEnemyDead();
        EXPECT_EQ(waves->totalKilledEnemy, 2) << c.what << ": its kills still count";
        EXPECT_EQ(input->currentPoint, c.pointAfter) << c.what;
    }
}

TEST_F(WavesTest, ASpotStaysTakenWhileItsSoldierLives) {
    Start({2});  // no ground wave: nobody else asks for the spot once it is freed
    AIController* s = Soldier({5, 0, 30});
    ASSERT_NE(s, nullptr);
    waves->JoinEncounter(s);
    // Kept apart from the soldier's own field, so that the spot can still be checked after the
    // soldier's death.
    Ref<WavesPoint> held = s->coverPoint;
    ASSERT_TRUE(held);
    StepSeconds(2.f);  // past the soldier's first second: it is running to its spot
    ASSERT_EQ(s->state, Vornek::State::RUN);
    EXPECT_TRUE(held->isUsed);
    // One call per spot takes the cursor right round, so the held spot would turn up if it counted
    // as free.
    for (std::size_t i = 0; i < waves->wavesPoints.size(); ++i)
        EXPECT_NE(waves->GetEnemyCoverPoint(), held.get()) << "handed out again while its soldier lives";
    for (auto* z : s->GetComponentsInChildren<Vornek::DamageManager>())
        if (z->bodyPart == Vornek::BodyParts::Body) z->ApplyDamage(500.f, {}, {}, nullptr, true, false);
    EXPECT_FALSE(held->isUsed) << "freed at its death";
}

}  // namespace
}  // namespace vk::test
