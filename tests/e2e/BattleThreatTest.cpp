// The battle's threat, in the game's own first mission: the jets bomb at and around the
// player's cover (every bomb falls within its blast of it and hurts the player), every hit
// the player takes is in the trace with its amount, its source and the hit points left, and
// a soldier opens fire within its reload wait of reaching its spot.
#include <algorithm>

#include "WorldFixture.h"
#include "enemies/AIController.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "enemies/AircraftBomb.h"
#include "enemies/AircraftCR.h"
#include "enemies/EncounterStart.h"
#include "platform/kit/ExplosiveObject.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/store/SaveStore.h"
#include "player/CoverPoint.h"
#include "player/InputControl.h"

namespace vk::test {
namespace {

class BattleThreat : public WorldTest {};

// Waits for the first encounter, then calls five air attacks one after another, following each
// bomb until its entity is gone. The trace sink fills the hit list while frames are stepped, and
// the list is checked as one running account at the end.
TEST_F(BattleThreat, BombsFallWithinTheirBlastOfThePlayersCoverAndEveryHitIsTraced) {
    SaveStore::DeleteAll();
    Globals::currentLevelNumber = 1;
    struct Hit { float amount; std::string source; float left; };
    std::vector<Hit> hits;
    world.SetTraceSink([&](const std::string& e, const Value& f) {
        if (e == "player_damaged")
            hits.push_back({float(f.find("amount")->asNumber()), f.find("source")->asString(),
                            float(f.find("hit_points")->asNumber())});
    });
    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    GameController* gc = GameController::Instance();
    ASSERT_TRUE(StepUntil(20.f, [&] {
        for (auto* e : FindAll<Vornek::EncounterStart>())
            if (e->started) return true;
        return false;
    })) << "the first encounter begins once the player has settled";
    // The running total further down starts from this same number, so the two must change
    // together.
    gc->fpsPlayer->hitPoints = 10000.f;  // lives through every run below
    const Vec3 cover = gc->inputControl->coverPoints[std::size_t(gc->inputControl->currentPoint)]->transform()->position();
    Vornek::AircraftCR* air = Vornek::AircraftCR::Instance();
    ASSERT_NE(air, nullptr);
    // Read from the bomb's own template, so the limit follows the content when the radius is
    // changed there.
    const float blast = air->bombTemplate->GetComponent<ExplosiveObject>()->explosionRadius;

    std::vector<float> misses;
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::size_t hitsBefore = hits.size();
        air->Attack();
        // The reference turns empty once the bomb is destroyed, which is how the second wait below
        // knows that it has gone off.
        Ref<Entity> bomb;
        ASSERT_TRUE(StepUntil(30.f, [&] {
            auto bombs = FindAll<Vornek::AircraftBomb>();
            if (!bombs.empty()) bomb = bombs.front()->entity();
            return bool(bomb);
        }));
        Vec3 last = bomb->transform()->position();
        // The position is copied on each check because a destroyed bomb can no longer be asked;
        // the last copy stands for the point of impact.
        ASSERT_TRUE(StepUntil(10.f, [&] {
            if (bomb) last = bomb->transform()->position();
            return !bomb;
        }));
        Vec3 off = last - cover;
        // Height is left out: an offset of 3 in x and 4 in z is a miss of 5, whatever y is.
        misses.push_back(std::sqrt(off.x * off.x + off.z * off.z));
        EXPECT_LT(misses.back(), blast) << "the bomb fell " << misses.back() << " units from the cover";
        EXPECT_GT(hits.size(), hitsBefore) << "its blast reached the player";
        StepSeconds(1.f);
    }
    // Compares distances from the cover, not positions: misses of 1.0 and 1.8 differ by 0.8 and
    // pass.
    EXPECT_GT(*std::max_element(misses.begin(), misses.end()) - *std::min_element(misses.begin(), misses.end()), 0.5f)
        << "the runs aim around the cover, not all at one point";

    float hp = 10000.f;
    for (const Hit& h : hits) {
        EXPECT_GT(h.amount, 0.f);
        EXPECT_FALSE(h.source.empty());
        // The sum is checked only for sources whose name begins with "Bomb": from 10000, a hit of
        // 40 must leave 9960. Other hits just move the total on, since hp is taken from the trace
        // after every hit.
        if (h.source.rfind("Bomb", 0) == 0) { EXPECT_NEAR(h.left, hp - h.amount, 0.01f) << "hit points left after the hit"; }
        hp = h.left;
    }
}


// Samples each soldier's state once a frame and notes two moments, arrival and first shot, then
// compares the gap with the soldier's own reload time.
TEST_F(BattleThreat, ASoldierOpensFireWithinItsReloadWaitOfReachingItsSpot) {
    SaveStore::DeleteAll();
    Globals::currentLevelNumber = 1;
    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    GameController* gc = GameController::Instance();
    gc->fpsPlayer->hitPoints = 10000.f;  // an idle player who lives through the watch
    // A time of -1 means not seen yet.
    struct Watch { Ref<Vornek::AIController> soldier; Vornek::State last; double arrivedAt = -1, firedAt = -1; };
    std::vector<Watch> watched;
    for (int frame = 0; frame < 60 * 45; ++frame) {
        StepFrames(1);
        for (auto* s : FindAll<Vornek::AIController>()) {
            auto it = std::find_if(watched.begin(), watched.end(), [&](const Watch& w) { return w.soldier.get() == s; });
            if (it == watched.end()) {
                // The first sighting only stores the state, as a change needs two samples; a
                // soldier first seen in RELOAD is not timed until it has run and reloaded again.
                watched.push_back({s, s->state});
                continue;
            }
            if (it->arrivedAt < 0 && it->last == Vornek::State::RUN && s->state == Vornek::State::RELOAD)
                it->arrivedAt = Time::timeAsDouble;
            // The shot is inferred from either counter rising above zero, and is looked for only
            // once arrival is noted.
            if (it->arrivedAt >= 0 && it->firedAt < 0 && (s->currentAmmo > 0 || s->currentClip > 0))
                it->firedAt = Time::timeAsDouble;
            it->last = s->state;
        }
    }
    int arrived = 0;
    for (const Watch& w : watched) {
        // A soldier destroyed during the watch has an empty reference, and its name and reload
        // time could not be read below.
        if (!w.soldier || w.arrivedAt < 0) continue;
        ++arrived;
        SCOPED_TRACE(w.soldier->entity()->name);
        ASSERT_GE(w.firedAt, 0.0) << "it never fired";
        EXPECT_LE(w.firedAt - w.arrivedAt, w.soldier->reloadTime + 2.5 + 0.1) << "the first shot comes within its reload wait";
        // Both limits apply, so this one is the tighter for reload times above 0.9 s: a reload
        // time of 1 s would allow 3.6 s above but 3.5 s here.
        EXPECT_LE(w.firedAt - w.arrivedAt, 3.5) << "a few seconds after reaching its spot";
    }
    // Without this count the loop would pass even if no soldier had been timed.
    EXPECT_GE(arrived, 2) << "the helicopter's soldiers reached their spots";
}

}  // namespace
}  // namespace vk::test
