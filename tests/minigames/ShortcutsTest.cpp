// The shortcuts every lock offers: paying 500 of the cash the player owns, or a watched
// video, ends the lock with success through its result event; the main menu's no-cash panel
// passes its reward on.
#include <functional>

#include "MiniGameFixture.h"
#include "core/SavedKeys.h"
#include "minigames/MiniGameContract.h"
#include "minigames/NoCahPanel.h"
#include "minigames/RewardedVideoButton.h"
#include "platform/runtime/Reflection.h"
#include "services/AdsManager.h"

// Stands in for the main menu: counts the rewards it is given.
class StandInMenu : public vk::Behaviour {
public:
    int rewards = 0;
    void addRewardAfterWatchingAd() { ++rewards; }
};
VORNEK_REFLECT(StandInMenu, METHOD(addRewardAfterWatchingAd));

namespace vk::test {
namespace {

/// One lock opened and ready, with what it takes to use its shortcuts and read its report.
struct Lock {
    const char* kind;
    const char* prefab;
    bool onCanvas;
    MiniGameEvent* event;
    std::function<void(Entity*)> pay, video;
    std::function<Text*(Entity*)> message;
};

const Lock kLocks[] = {
    {"laptopHack", "prefabs/computer_hack", true, &ComputerHack::OnSystemHackCallBack,
     [](Entity* s) { s->GetComponent<ComputerHack>()->EnoughCash(); },
     [](Entity* s) { s->GetComponent<ComputerHack>()->WatchVideo(); },
     [](Entity* s) { return s->GetComponent<ComputerHack>()->Msg.get(); }},
    {"codeLock", "prefabs/code_panel", true, &CodePanel::OnCodeOverCallBack,
     [](Entity* s) { s->GetComponent<CodePanel>()->EnoughCash(); },
     [](Entity* s) { s->GetComponent<CodePanel>()->WatchVideo(); },
     [](Entity* s) { return s->GetComponent<CodePanel>()->msgText.get(); }},
    {"pinLock", "prefabs/pin_lock", false, &LockScript::OnPinOverCallBack,
     [](Entity* s) { s->GetComponentInChildren<MovingPin>()->EnoughCash(); },
     [](Entity* s) { s->GetComponentInChildren<MovingPin>()->WatchVideo(); },
     [](Entity* s) { return s->GetComponentInChildren<MovingPin>()->Msg.get(); }},
};

class ShortcutsTest : public MiniGameTest {
protected:
    Entity* OpenLock(const Lock& l) {
        Entity* s = Screen(l.prefab, l.onCanvas);
        s->SetActive(true);
        StepFrames(1);
        return s;
    }
    /// Removes a lock so the next one's pick and timer are the ones its pieces talk to.
    void Close(Entity* s) {
        Object::Destroy(s);
        StepFrames(1);
    }
};

TEST_F(ShortcutsTest, PayingSpendsExactly500TotalCashAndNeedsAtLeastThat) {
    struct Case { int cash; bool pays; int left; };  // -1: the key was never written (and stays so)
    const Case cases[] = {{499, false, 499}, {500, true, 0}, {1250, true, 750}, {-1, false, -1}};
    for (const Lock& l : kLocks)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l.kind) + " with " + std::to_string(c.cash));
            SaveStore::DeleteAll();
            if (c.cash >= 0) SaveStore::SetInt(SavedKeys::TotalCash, c.cash);
            SaveStore::SetInt(SavedKeys::Cash, 5000);  // the old key buys nothing
            events.clear();
            Entity* s = OpenLock(l);
            Listener* door = Listen(*l.event);
            l.pay(s);
            l.pay(s);  // a second press: nothing more to buy
            EXPECT_EQ(SaveStore::GetInt(SavedKeys::TotalCash, -1), c.left) << "read back from the store";
            EXPECT_EQ(SaveStore::GetInt(SavedKeys::Cash, 0), 5000);
            EXPECT_EQ(door->reports, c.pays ? std::vector<bool>{true} : std::vector<bool>{});
            EXPECT_EQ(l.message(s)->text, c.pays ? "" : MiniGame::NotEnoughCoins);
            EXPECT_EQ(Results(), c.pays ? std::vector<std::string>{std::string(l.kind) + " true paid"} : std::vector<std::string>{});
            StepSeconds(2.f);
            EXPECT_EQ(s->activeSelf(), !c.pays) << "a paid lock closes; an unpaid one stays";
            Close(s);
        }
}

TEST_F(ShortcutsTest, AWatchedVideoEndsEveryLockWithSuccessAndThePinLockTimerStops) {
    for (const Lock& l : kLocks) {
        SCOPED_TRACE(l.kind);
        events.clear();
        Entity* s = OpenLock(l);
        Listener* door = Listen(*l.event);
        l.video(s);
        EXPECT_EQ(door->reports, std::vector<bool>{true});
        EXPECT_EQ(Results(), std::vector<std::string>{std::string(l.kind) + " true video"});
        StepSeconds(40.f);  // past the pin lock's 30 s
        EXPECT_EQ(door->reports, std::vector<bool>{true}) << "nothing reports after the video";
        EXPECT_FALSE(s->activeSelf());
        Close(s);
    }
}

TEST_F(ShortcutsTest, TheVideoButtonReportsOnlyAfterTheAdvertIsWatchedToTheEnd) {
    Entity* adsGo = Make("AdsManager");
    AdsManager* ads = adsGo->AddComponent<AdsManager>();
    for (bool skipped : {true, false}) {
        ads->standInSkipVideos = skipped;
        Entity* s = OpenLock(kLocks[1]);
        Listener* door = Listen(CodePanel::OnCodeOverCallBack);
        ButtonCaptioned(s, "WATCH VIDEO")->Press();
        EXPECT_TRUE(door->reports.empty()) << "not before the video";
        StepSeconds(ads->standInLoadSeconds + ads->standInVideoSeconds + 1.f);
        EXPECT_EQ(door->reports, skipped ? std::vector<bool>{} : std::vector<bool>{true});
        Close(s);
    }
    // A lock closed while its video plays takes no late reward.
    Entity* s = OpenLock(kLocks[1]);
    Listener* door = Listen(CodePanel::OnCodeOverCallBack);
    ButtonCaptioned(s, "WATCH VIDEO")->Press();
    StepFrames(2);
    s->SetActive(false);
    StepSeconds(ads->standInLoadSeconds + ads->standInVideoSeconds + 1.f);
    EXPECT_TRUE(door->reports.empty());
    Close(s);

    ads->ShowRewardedVideo(RewardType::Health, 100);  // another screen's video
    StepSeconds(ads->standInLoadSeconds + ads->standInVideoSeconds + 1.f);
    EXPECT_EQ(ads->OnRewardedVideoCallBack.size(), 0) << "the closed lock's button listens no more";
}

TEST_F(ShortcutsTest, TheNoCashPanelHidesOnBackAndPassesOnlyTheMainMenuCashReward) {
    Entity* menuGo = Make("MainMenu");
    StandInMenu* menu = menuGo->AddComponent<StandInMenu>();
    Entity* panelGo = Make("NoCashPanel");
    panelGo->SetActive(false);
    Entity* back = Make("Back", panelGo->transform());
    NoCahPanel* panel = panelGo->AddComponent<NoCahPanel>();
    panel->backBtn = back->AddComponent<Button>();
    panel->mainMenuObj = menu;
    for (int i = 0; i < 3; ++i) {
        panelGo->SetActive(true);
        EXPECT_TRUE(panel->backBtn->Press());
        EXPECT_FALSE(panelGo->activeSelf()) << "showing " << i + 1;
    }
    EXPECT_EQ(panel->backBtn->onClick.listenerCount(), 1) << "one listener, however often shown";
    panel->RewardCallback(100, "Health");
    EXPECT_EQ(menu->rewards, 0);
    panel->RewardCallback(0, "MainMenuCash");
    EXPECT_EQ(menu->rewards, 1) << "the value is ignored";
}

}  // namespace
}  // namespace vk::test
