// The ammo crate: the player walking into it tops up the spare rounds of the weapons the
// player owns, once; nothing else that touches it takes anything.
#include "WorldFixture.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/physics/BoxCollider.h"
#include "player/AmmoCrate.h"

namespace vk::test {
namespace {

// Lets a body walk into a trigger crate and then looks at the spare rounds of four weapon slots.
// SetUp builds the weapons and the crate, WalkIn supplies the visitor, and Ammo reads a slot. The
// crate's `taken` flag and the visibility of its contents show whether it was used up. Contact
// arises from movement between frames, so each change of position is followed by a few steps.
class AmmoCrateTest : public WorldTest {
protected:
    void SetUp() override {
        Entity* set = Make("Weapons");
        weapons = set->AddComponent<WeaponManager>();
        // slot: owned, spare rounds before
        const struct { bool owned; int ammo; } slots[] = {{true, 10}, {true, 400}, {false, 0}, {true, 150}};
        for (auto& s : slots) {
            Entity* w = Make("Gun", set->transform());
            Weapon* weapon = w->AddComponent<Weapon>();
            weapon->haveWeapon = s.owned;
            weapon->ammo = s.ammo;
            // The order of insertion gives the slot number that Ammo() takes.
            weapons->weaponOrder.push_back(w);
        }
        Entity* crateGo = Make("AmmoCrate");
        // As a trigger the box reports the visitor without pushing it back.
        crateGo->AddComponent<BoxCollider>()->isTrigger = true;
        contents = Make("Rounds", crateGo->transform());
        crate = crateGo->AddComponent<Vornek::AmmoCrate>();
        // Chosen against the slots: 10 is below it, 400 above it, and 150 exactly at it.
        crate->refillTo = 150;
        crate->contents = contents;
        StepFrames(1);
    }
    /// Something with a collider (tagged `tag`) that walks from afar into the crate.
    Entity* WalkIn(const std::string& tag, bool isPlayer) {
        Entity* e = Make(tag);
        e->tag = tag;
        e->AddComponent<BoxCollider>();
        if (isPlayer) e->AddComponent<FPSPlayer>()->weaponManager = weapons;
        // Moved away before the first frame runs, so the visitor starts outside the crate. The
        // later move to the origin is then a fresh entry.
        e->transform()->SetPosition({30, 0, 0});
        StepFrames(3);
        e->transform()->SetPosition({0, 0, 0});
        StepFrames(3);
        return e;
    }
    int Ammo(int slot) const { return weapons->WeaponAt(slot)->ammo; }

    WeaponManager* weapons = nullptr;
    Vornek::AmmoCrate* crate = nullptr;
    Entity* contents = nullptr;
};

TEST_F(AmmoCrateTest, ThePlayerWalkingInTopsUpTheOwnedWeaponsOnce) {
    Entity* player = WalkIn("Player", true);
    EXPECT_EQ(Ammo(0), 150) << "a weapon short of rounds is filled up";
    EXPECT_EQ(Ammo(1), 400) << "a weapon holding more keeps its rounds";
    EXPECT_EQ(Ammo(2), 0) << "a weapon the player does not own gets nothing";
    EXPECT_EQ(Ammo(3), 150);
    EXPECT_TRUE(crate->taken);
    EXPECT_FALSE(contents->activeSelf()) << "the crate shows empty";

    // Emptied so that a second refill would show as 150. The player then has to leave and come
    // back, since staying inside would cause no new entry.
    weapons->WeaponAt(0)->ammo = 0;
    player->transform()->SetPosition({30, 0, 0});
    StepFrames(3);
    player->transform()->SetPosition({0, 0, 0});
    StepFrames(3);
    EXPECT_EQ(Ammo(0), 0) << "an emptied crate gives nothing the second time";
    // Asked directly, past the trigger, a crate already taken still hands out nothing.
    EXPECT_EQ(crate->Resupply(*weapons), 0);
}

TEST_F(AmmoCrateTest, NothingButThePlayerTakesTheRounds) {
    // This visitor differs from the player in two ways: its tag, and the absent FPSPlayer
    // component.
    WalkIn("NPC", false);
    EXPECT_EQ(Ammo(0), 10);
    EXPECT_FALSE(crate->taken);
    EXPECT_TRUE(contents->activeSelf());
}

}  // namespace
}  // namespace vk::test
