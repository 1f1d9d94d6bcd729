// The screen list, the designer switches of both controllers and the links of the menu.
#include "MenuFixture.h"
#include "core/SavedKeys.h"
#include "menus/MenuLinks.h"
#include "menus/PolicyUI.h"
#include "platform/runtime/World.h"

namespace vk::test {
namespace {

// Builds controllers on bare objects and keeps each menu object inactive until its fields are set,
// because the switches are acted on at start-up. Results are read from outside: which screens are
// active, what the saved store holds and which `link_opened` events the trace reports. The store
// and the controller's static instance outlive a single round, so the switch test resets both
// before each case.
TEST_F(MenuTest, OpenScreenSwitchesOneScreenForAnotherAndBackFromTheMainMenuOpensTheExit) {
    Entity* menuObj = Make("Menu");
    menuObj->SetActive(false);
    auto* m = menuObj->AddComponent<MainMenuController>();
    for (int i = 0; i < 6; ++i) {
        m->screens.push_back(Make("Screen" + std::to_string(i)));
        m->screens.back()->SetActive(i == 1);
    }
    menuObj->SetActive(true);
    StepFrames(1);
    auto shown = [&] {
        std::vector<int> on;
        for (int i = 0; i < 6; ++i)
            if (m->screens[std::size_t(i)]->activeSelf()) on.push_back(i);
        return on;
    };
    // Screen 1 is already showing, so the call must not record it as the previous one;
    // `previousIndex` becomes 1 only when the store replaces it below.
    m->OpenScreen(1);
    EXPECT_EQ(shown(), std::vector<int>{1}) << "the shown index changes nothing";
    EXPECT_EQ(m->previousIndex, 0);
    m->OnStoreButtonClick();
    EXPECT_EQ(shown(), std::vector<int>{3});
    EXPECT_EQ(m->previousIndex, 1);
    m->OnBackButtonClick();
    EXPECT_EQ(shown(), std::vector<int>{1});
    // Back has two meanings: from the store it returned to the main menu at 1, while from the main
    // menu it goes to the exit screen at 0.
    m->OnBackButtonClick();
    EXPECT_EQ(shown(), std::vector<int>{0}) << "back from the main menu asks to exit";
}

TEST_F(MenuTest, DesignerSwitchesUnlockAndEraseInTheirOrder) {
    struct Case {
        bool isUnlockAll, isClearSavedData, unlockAll;
        int levelsCleared, unlockedMission, cash;
    };
    // With 7 levels stored, the unlock switch overwrites them with 5 and the erase leaves none, so
    // the reads fall to their defaults 0, 1 and 100. The other controller's switch leaves the
    // levels alone, sets the mission to 20 and brings cash from 100 to 90100.
    const Case cases[] = {
        {false, false, false, 7, 1, 100},
        {true, false, false, 5, 1, 100},
        {false, true, false, 0, 1, 100},
        {true, true, false, 0, 1, 100},  // the erase runs after the unlock write
        {false, false, true, 7, 20, 90100},
    };
    for (const Case& c : cases) {
        SaveStore::DeleteAll();
        SaveStore::SetInt(SavedKeys::LevelsCleared, 7);
        Entity* root = Make("Menu");
        root->SetActive(false);
        auto* menu = root->AddComponent<MenuController>();
        menu->isUnlockAll = c.isUnlockAll;
        menu->isClearSavedData = c.isClearSavedData;
        auto* main = root->AddComponent<MainMenuController>();
        main->unlockAll = c.unlockAll;
        MainMenuController::_instance = nullptr;
        root->SetActive(true);
        StepFrames(2);
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::LevelsCleared, 0), c.levelsCleared);
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::UnlockedMission, 1), c.unlockedMission);
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalCash, 100), c.cash);
        world.Destroy(root);
        StepFrames(1);
    }
}

TEST_F(MenuTest, LinksOpenOnlyHttpsAddressesAndThePrivacyButtonOpensItsAccountsPage) {
    std::vector<std::string> opened;
    world.SetTraceSink([&](const std::string& e, const Value& f) {
        if (const Value* url = f.find("url"); e == "link_opened" && url) opened.push_back(url->asString());
    });
    for (const char* bad : {"http://www.vornekstrike.example/", "javascript:alert(1)", "file:///etc/passwd", "market://details?id=x", ""})
        EXPECT_FALSE(MenuLinks::Open(bad)) << bad;
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.Contains("MENU: refused to open \"file:///etc/passwd\""));

    using A = PolicyUI::Accounts;
    auto* policy = Make("Privacy")->AddComponent<PolicyUI>();
    policy->PrivacyPolicyBtn();
    EXPECT_TRUE(opened.empty()) << "no account, no page";
    std::vector<std::string> pages;
    for (A a : {A::Aldermoor, A::Brightwell, A::Cobalt, A::DuskHarbor, A::DuskHarborKids, A::Fernway, A::Greystead, A::Halcyon, A::Ironleaf}) {
        policy->accountName = a;
        policy->PrivacyPolicyBtn();
        // One press must give exactly one event; checking this first also guards the `back()`
        // below.
        ASSERT_EQ(opened.size(), pages.size() + 1);
        EXPECT_TRUE(opened.back().starts_with("https://")) << opened.back();
        pages.push_back(opened.back());
    }
    EXPECT_EQ(pages[3], pages[4]) << "accounts 4 and 5 share one page";
    // `std::unique` only removes neighbours, so equal addresses must be sorted together; the
    // comparison by account comes before this because sorting loses that order. Nine accounts with
    // one shared page leave 8.
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(std::unique(pages.begin(), pages.end()) - pages.begin(), 8) << "every other account has its own";
    EXPECT_EQ(Application::OpenedURLs().back(), opened.back()) << "headless runs record the address";
}

}  // namespace
}  // namespace vk::test
