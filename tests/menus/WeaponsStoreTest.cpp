// The weapon store of the menu scene, pressed where its buttons stand: buying with cash or
// gold (one saved transaction, acknowledged by the store), selecting only what is owned,
// browsing round the list, the kit weapon index rule and the menu figure's equip timing.
#include "MenuFixture.h"
#include "core/SavedKeys.h"
#include "menus/MenuPlayer.h"
#include "menus/WeaponDetail.h"
#include "menus/WeaponsStore.h"
#include "platform/ui/UiRect.h"

namespace vk::test {
namespace {

using Vornek::WeaponDetail;
using Vornek::WeaponsStore;

class WeaponsStoreTest : public MenuTest {
protected:
    WeaponsStore* OpenStore() {
        SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);
        OpenMenu();
        ClickAt("Canvas/MainMenu/Store");
        WeaponsStore* store = FindFirst<WeaponsStore>();
        EXPECT_NE(store, nullptr);
        StepSeconds(1.f);  // the first weapon slides in
        return store;
    }
    void StepTo(WeaponsStore* store, int index) {
        for (int i = 0; i < 10 && store->currentIndex != index; ++i) ClickAt("Canvas/WeaponStore/Following");
        ASSERT_EQ(store->currentIndex, index);
    }
};

TEST_F(WeaponsStoreTest, BuyingTriesCashFirstThenGoldAndChangesNothingWhenNeitherCovers) {
    struct Case {
        int cash, gold;
        const char* paidWith;  // nullptr: not bought
        int cashAfter, goldAfter;
    };
    // Store position 2 costs 15000 cash or 90 gold.
    const Case cases[] = {
        {14999, 89, nullptr, 14999, 89},
        {15000, 0, "cash", 0, 0},
        {14999, 90, "gold", 14999, 0},
        {100000, 1000, "cash", 85000, 1000},
        {0, 91, "gold", 0, 1},
    };
    for (const Case& c : cases) {
        SaveStore::DeleteAll();
        SaveStore::SetInt(SavedKeys::TotalCash, c.cash);
        SaveStore::SetInt(SavedKeys::TotalGold, c.gold);
        WeaponsStore* store = OpenStore();
        StepTo(store, 2);
        WeaponDetail* mp5 = store->weapons[2].get();
        ASSERT_EQ(mp5->price, 15000);
        ASSERT_EQ(mp5->goldPrice, 90);
        EXPECT_EQ(TextAt("Canvas/WeaponStore/Cards/Weapon2/Price"), "15000 $   |   90Gold");
        ClickAt("Canvas/WeaponStore/Buy");
        const bool bought = c.paidWith != nullptr;
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalCash, -1), c.cashAfter) << c.cash << "/" << c.gold;
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalGold, -1), c.goldAfter) << c.cash << "/" << c.gold;
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::Purchased("MP5"), 0), bought ? 1 : 0);
        EXPECT_EQ(Shown("Canvas/WeaponStore/NotEnough"), !bought);
        // The store acknowledges what the save holds: totals, the price text and the buttons.
        EXPECT_EQ(TextAt("Canvas/TopBar/Cash"), std::to_string(c.cashAfter));
        EXPECT_EQ(TextAt("Canvas/TopBar/Gold"), std::to_string(c.goldAfter));
        EXPECT_EQ(TextAt("Canvas/WeaponStore/Cards/Weapon2/Price"), bought ? "Purchased" : "15000 $   |   90Gold");
        EXPECT_EQ(Shown("Canvas/WeaponStore/Buy"), !bought);
    }
}

TEST_F(WeaponsStoreTest, OnlyAnOwnedWeaponCanBeSelectedAndItIsSavedAsItsKitIndex) {
    SaveStore::SetInt(SavedKeys::TotalCash, 20000);
    WeaponsStore* store = OpenStore();
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Purchased("M1911"), 0), 1) << "the default weapon is owned";
    EXPECT_FALSE(Shown("Canvas/WeaponStore/Buy"));
    StepTo(store, 2);
    // The buy button lies over the select button: a press there buys instead.
    ClickAt("Canvas/WeaponStore/Buy");
    EXPECT_FALSE(SaveStore::HasKey(SavedKeys::CurrentGun)) << "a purchase selects nothing";
    ClickAt("Canvas/WeaponStore/Select");
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::CurrentGun, -1), 4) << "store position 2 is kit weapon 4";
    EXPECT_TRUE(store->weapons[2]->isSelected);
    StepTo(store, 0);
    ClickAt("Canvas/WeaponStore/Select");
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::CurrentGun, -1), 2);
    EXPECT_FALSE(store->weapons[2]->isSelected);
    StepTo(store, 5);
    EXPECT_TRUE(Shown("Canvas/WeaponStore/Buy"));
    EXPECT_FALSE(UI::Click("Canvas/WeaponStore/Select")) << "covered while the weapon is not owned";

    // The next visit marks the saved choice.
    SaveStore::SetInt(SavedKeys::CurrentGun, 4);
    store = OpenStore();
    EXPECT_TRUE(store->weapons[2]->isSelected);
    EXPECT_FALSE(store->weapons[0]->isSelected);
}

TEST_F(WeaponsStoreTest, BrowsingWrapsAtBothEndsAndTheFigureHoldsTheLastChoice) {
    WeaponsStore* store = OpenStore();
    int last = int(store->weapons.size()) - 1;
    ASSERT_GE(last, 5) << "at least six weapons";
    EXPECT_EQ(store->currentIndex, 0) << "opens on the first weapon";
    auto centreX = [](Transform* t) { return static_cast<UiRect*>(t)->screenRect().center().x; };
    EXPECT_NEAR(centreX(store->weapons[0]->transform()), centreX(store->mainPos.get()), 1.f) << "slid in where the player sees it";
    ClickAt("Canvas/WeaponStore/Previous");
    EXPECT_EQ(store->currentIndex, last);
    ClickAt("Canvas/WeaponStore/Following");
    EXPECT_EQ(store->currentIndex, 0);
    StepSeconds(1.f);
    // Quick presses: only the last choice appears, equipTime after the last press.
    MenuPlayer* figure = store->menuPlayer.get();
    ASSERT_NE(figure, nullptr);
    for (int press = 0; press < 3; ++press) {
        ClickAt("Canvas/WeaponStore/Following");
        StepSeconds(0.2f);
    }
    EXPECT_EQ(figure->gunIndex, 5);
    auto shown = [&] {
        std::vector<int> on;
        for (int i = 0; i < int(figure->playerGuns.size()); ++i)
            if (figure->playerGuns[std::size_t(i)] && figure->playerGuns[std::size_t(i)]->activeSelf()) on.push_back(i);
        return on;
    };
    EXPECT_EQ(shown(), std::vector<int>{});
    StepSeconds(figure->equipTime - 0.3f);
    EXPECT_EQ(shown(), std::vector<int>{}) << "an earlier press shows nothing";
    StepSeconds(0.2f);
    EXPECT_EQ(shown(), std::vector<int>{5});
    // The slide puts the shown weapon on its place and the one before it out of sight.
    StepSeconds(1.f);
    EXPECT_FALSE(store->isNextLerp);
    EXPECT_EQ(store->weapons[3]->transform()->localPosition(), store->mainPos->localPosition());
    EXPECT_EQ(store->weapons[2]->transform()->localPosition(), store->endPos->localPosition());
    // ... where the player sees it, drawn around the centre marker, after the layout has run.
    StepFrames(2);
    EXPECT_NEAR(centreX(store->weapons[3]->transform()), centreX(store->mainPos.get()), 1.f);
    EXPECT_LT(centreX(store->weapons[2]->transform()), 0.f) << "the one before it is off screen";
}

TEST_F(WeaponsStoreTest, PlayRecordsEveryOwnedWeaponOnceAndOpensTheMissions) {
    SaveStore::SetInt(SavedKeys::TotalCash, 100000);
    WeaponsStore* store = OpenStore();
    ClickAt("Canvas/WeaponStore/Play");
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Guns(0), -1), 2);
    EXPECT_FALSE(SaveStore::HasKey(SavedKeys::Guns(2)));
    EXPECT_TRUE(Shown("Canvas/MissionSelection"));

    // A weapon bought after play gets its key at the next press; a key once written stays.
    SaveStore::SetInt(SavedKeys::Guns(0), 9);
    ClickAt("Canvas/MissionSelection/Back");
    store = OpenStore();
    StepTo(store, 2);
    ClickAt("Canvas/WeaponStore/Buy");
    ClickAt("Canvas/WeaponStore/Play");
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Guns(2), -1), 4);
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::Guns(0), -1), 9);
}

}  // namespace
}  // namespace vk::test
