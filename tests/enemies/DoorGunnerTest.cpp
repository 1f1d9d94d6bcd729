// The helicopter's door gunner: it fires only while the helicopter hangs over its drop point,
// at most its shots a hover, each shot's flash showing before its hit lands; the encounter
// that called the helicopter sets its damage (0: it holds fire), it holds fire while the
// player is at another encounter's cover, and a wall between it and the player, or the cover
// of a player who ducked, takes every shot.
#include "EnemyFixture.h"
#include "enemies/DoorGunner.h"
#include "enemies/EncounterStart.h"
#include "platform/kit/PlayerWalker.h"
#include "player/CoverPoint.h"

namespace vk::test {
namespace {

using Vornek::AircraftController;
using Vornek::AircraftCR;
using Vornek::HeliState;

// Flies one helicopter drop per case and judges the door gun from the trace it leaves. The scene,
// the encounter and its gun damage are set up first, because the drop order hands the encounter to
// the helicopter. Then each frame's new events are sorted into shots fired and hits on the player,
// next to the span of the hover. Once the helicopter has parked, the case decides what those lists
// must hold: no shots, shots that miss, or shots each followed by a hit.
struct Case { const char* name; float damage; bool wall; bool playerElsewhere = false; bool ducked = false; };
// GoogleTest finds this overload by the argument's namespace and prints the case's name in place
// of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DoorGunnerTest : public EnemyTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DoorGunnerTest, FiresOnlyInTheHoverWithAWarningFlashAtTheDamageItsEncounterSets) {
    AircraftCR* air = Coordinator({Prefab("prefabs/helicopter")}, 1);
    air->soldierTemplate = Prefab("prefabs/commando");
    {
        const Case& c = GetParam();
        if (c.ducked) {
            auto* walker = player->entity()->AddComponent<PlayerWalker>();
            // The input controller reports a crouch only by way of the player's components, so the
            // walker and this link are both in place before the check below.
            input->FPSPlayerComponent = player;
            walker->SetCrouched(true);
            head->SetLocalPosition({0, 0.8f, 0});  // the crouched head, inside the lowered capsule
            ASSERT_TRUE(input->IsCrouch());
        }
        if (c.wall) {
            Entity* wall = Make("Wall");
            // The wall covers x from -4 to 4, y from 0 to 4 and z from 1.25 to 1.75, directly in
            // front of the player at the origin.
            wall->transform()->SetPosition({0, 2.f, 1.5f});
            wall->AddComponent<BoxCollider>()->size = {8, 4, 0.5f};
        }
        StepFrames(1);
        const float hp = player->hitPoints;
        auto* waves = Make("Waves")->AddComponent<Vornek::WavesManager>();
        if (c.playerElsewhere) {  // the encounter of the second cover, the player still at the first
            for (int i = 0; i < 2; ++i) input->coverPoints.push_back(Make("Cover")->AddComponent<CoverPoint>());
            input->currentPoint = 0;
            Entity* encounter = Make("Encounter");
            encounter->AddComponent<Vornek::EncounterStart>()->coverPoint = input->coverPoints[1];
            // Parenting is all that ties the waves to their encounter here, so it has to be done
            // before the drop is ordered.
            waves->transform()->SetParent(encounter->transform());
        }
        waves->wavesPoints = {Spot({3, 0, 12}), Spot({-3, 0, 12}), Spot({0, 0, 12})};
        waves->doorGunDamage = c.damage;
        ASSERT_TRUE(air->DropSoldiersFor(3, waves));
        AircraftController* heli = air->_aircraftController.get();
        auto* gun = heli->GetComponent<Vornek::DoorGunner>();
        ASSERT_NE(gun, nullptr) << "the helicopter prefab carries a door gunner";
        ASSERT_NE(gun->muzzleFlash, nullptr);

        struct Shot { double at; bool atPlayer; bool flashShown; };
        std::vector<Shot> shots;
        std::vector<double> hurtAt;
        double hoverFrom = -1, hoverTo = -1;
        // The limit is 90 s of frames; normally the loop ends when the helicopter parks and turns
        // inactive.
        for (int frame = 0; frame < 60 * 90 && heli->entity()->activeSelf(); ++frame) {
            // Events only accumulate, so the count from before the step marks where this frame's
            // new ones begin.
            const std::size_t seen = events.size();
            StepFrames(1);
            // The Attack state alone is not enough: isHit must also be set for the helicopter to
            // count as hanging over its drop point.
            const bool hovering = heli->currentState == HeliState::Attack && heli->isHit;
            if (hovering && hoverFrom < 0) hoverFrom = Time::timeAsDouble;
            if (hovering) hoverTo = Time::timeAsDouble;
            for (std::size_t i = seen; i < events.size(); ++i) {
                const auto& [name, f] = events[i];
                if (name == "door_gun_fired")
                    shots.push_back({Time::timeAsDouble, f.find("at_player")->asBool(), gun->muzzleFlash->activeSelf()});
                // Filtering by the helicopter's name keeps damage from other sources, such as the
                // commandos it drops, out of the count.
                if (name == "player_damaged" && f.find("source")->asString() == heli->entity()->name) {
                    EXPECT_FLOAT_EQ(float(f.find("amount")->asNumber()), c.damage);
                    hurtAt.push_back(Time::timeAsDouble);
                }
            }
        }
        ASSERT_FALSE(heli->entity()->activeSelf()) << "the helicopter dropped its soldiers and left";
        ASSERT_GT(hoverFrom, 0.0);
        // Here the gun must not fire at all, unlike the wall and ducking cases below, where it
        // does fire but no shot reaches the player.
        if (c.damage == 0.f || c.playerElsewhere) {
            EXPECT_TRUE(shots.empty());
            EXPECT_TRUE(hurtAt.empty());
            return;
        }
        ASSERT_FALSE(shots.empty());
        EXPECT_LE(int(shots.size()), gun->shots);
        EXPECT_NEAR(shots.front().at - hoverFrom, gun->firstShotSeconds, 2.0 / 60.0) << "the first shot a second into the hover";
        int atPlayer = 0;
        for (const Shot& s : shots) {
            EXPECT_GE(s.at, hoverFrom);
            EXPECT_LE(s.at, hoverTo) << "no shot once the helicopter leaves";
            EXPECT_TRUE(s.flashShown) << "every shot shows its flash";
            atPlayer += s.atPlayer;
        }
        if (c.wall || c.ducked) {
            EXPECT_EQ(atPlayer, 0);
            EXPECT_TRUE(hurtAt.empty()) << "the wall or the cover takes every shot";
            return;
        }
        EXPECT_GE(atPlayer, 1);
        ASSERT_EQ(hurtAt.size(), std::size_t(atPlayer)) << "every shot that reached the player hurt it once";
        // Hits are paired with shots in order: the n-th shot at the player goes with the n-th hit.
        // The size check above keeps h within the list.
        std::size_t h = 0;
        for (const Shot& s : shots) {
            if (!s.atPlayer) continue;
            EXPECT_NEAR(hurtAt[h] - s.at, gun->hitDelay, 1.5 / 60.0) << "the hit lands after the flash warned of it";
            ++h;
        }
        // This is an upper bound and not an equality, as other damage may lower the points
        // further. Three hits at 2 each must cost at least 6.
        EXPECT_LE(player->hitPoints, hp - c.damage * float(atPlayer));
    }
}

// After the name and damage come wall, player elsewhere and ducked, in that order. The names
// become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DoorGunnerTest,
                         ::testing::Values(Case{"OpenGround", 2.f, false}, Case{"EncounterHoldsTheGun", 0.f, false},
                                           Case{"WallBetween", 2.f, true}, Case{"PlayerAtAnotherCover", 2.f, false, true},
                                           Case{"PlayerDucked", 2.f, false, false, true}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vk::test
