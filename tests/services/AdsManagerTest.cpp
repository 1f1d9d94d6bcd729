/*
 * Runs the ads adapter against the local ads service and checks what is shown, paid out and
 * logged. Trace events are gathered in a list, and the tests read them back by event and field
 * name to see what the adapter reported. Loading, countdowns and close buttons run on simulated
 * time, so nothing becomes ready, closable or paid until frames are stepped. Adapter instance and
 * analytics settings are static, which is why the fixture resets them around each test.
 */
#include <fstream>

#include "WorldFixture.h"
#include "platform/ads/AnalyticsService.h"
#include "platform/ads/LocalAdsService.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"

namespace vk::test {
namespace {

struct TraceEvent {
    std::string event;
    Value fields;
};

class AdsTest : public WorldTest {
protected:
    AdsTest() {
        world.SetTraceSink([this](const std::string& e, const Value& f) { trace.push_back({e, f}); });
        // The first adapter to start keeps the static instance, so one left from an earlier test
        // would stand in the way of this test's own.
        AdsManager::Instance = nullptr;
    }
    ~AdsTest() override {
        // Folder and size cap outlive the world, so the values set by the file test are put back
        // here; the cap returns to 1,048,576 bytes.
        Analytics::SetEventFolder({});
        Analytics::SetEventFileCap(1u << 20);
    }
    AdsManager* AddAds(const std::string& name = "AdsManager") {
        AdsManager* a = Make(name)->AddComponent<AdsManager>();
        StepFrames(1);  // Start: the services are set up and the first interstitial is asked for
        return a;
    }
    LocalAdsService& Local() { return dynamic_cast<LocalAdsService&>(Ads::Get()); }
    // Returns the values in the order the events arrived, leaving out events that lack the field,
    // so lists for two fields may differ in length. Values that are not strings come back as JSON
    // text: an amount of 100 reads "100".
    std::vector<std::string> Field(const std::string& event, const std::string& field) const {
        std::vector<std::string> out;
        for (auto& t : trace)
            if (t.event == event)
                if (const Value* v = t.fields.find(field)) out.push_back(v->isString() ? v->asString() : v->ToJson());
        return out;
    }
    std::vector<TraceEvent> trace;
};

// Every placement shows an interstitial when one is ready, and the next one loads after it closes.
TEST_F(AdsTest, EveryPlacementShowsTheReadyInterstitialAndTheNextOneLoads) {
    AdsManager* ads = AddAds();
    using P = void (AdsManager::*)();
    // Pairs each placement method with the name it must report in the trace.
    const std::pair<P, const char*> placements[] = {
        {&AdsManager::OnLoading, "OnLoading"},         {&AdsManager::OnHomeButton, "OnHomeButton"},
        {&AdsManager::OnNextButton, "OnNextButton"},   {&AdsManager::OnReplayButton, "OnReplayButton"},
        {&AdsManager::OnGamePause, "OnGamePause"},     {&AdsManager::OnGameFail, "OnGameFail"},
        {&AdsManager::OnGameComplete, "OnGameComplete"}, {&AdsManager::OnMoreGames, "OnMoreGames"},
        {&AdsManager::OnExitScreen, "OnExitScreen"},   {&AdsManager::OnSettingsScreen, "OnSettingsScreen"},
    };
    for (auto& [placement, name] : placements) {
        // Loading takes time, and after the first round this also shows that closing one advert
        // led to the next being loaded.
        ASSERT_TRUE(StepUntil(2.f, [&] { return Local().IsInterstitialReady(); })) << name;
        (ads->*placement)();
        EXPECT_TRUE(Local().IsInterstitialShowing()) << name;
        // Guards the back() calls below, which are undefined on an empty list.
        ASSERT_FALSE(Field("ad_shown", "placement").empty());
        EXPECT_EQ(Field("ad_shown", "placement").back(), name);
        EXPECT_EQ(Field("ad_shown", "kind").back(), "interstitial");
        (ads->*placement)();  // a second press while it shows changes nothing
        StepSeconds(2.1f);    // closable after 2 s
        ASSERT_TRUE(UI::Click("Adverts/HouseAdvert/Close")) << name;
        StepFrames(1);
        EXPECT_FALSE(Local().IsInterstitialShowing()) << name;
    }
    // Ten placements were called twice each; a total of 10 shows that the second calls opened
    // nothing.
    EXPECT_EQ(Local().interstitialsShown(), 10);
}

TEST_F(AdsTest, WithoutAFilledInterstitialPlacementsDoNothingAndLoadsAreRetried) {
    // AddAds is not used here because it steps a frame, and the flag must be cleared before the
    // adapter starts and asks for its first interstitial.
    AdsManager* ads = Make("AdsManager")->AddComponent<AdsManager>();
    ads->standInInterstitialReady = false;
    StepSeconds(2.f);
    // Repeated calls with nothing loaded must not queue up an advert for later.
    for (int i = 0; i < 3; ++i) ads->OnGameComplete();
    ads->ShowIntersitialAd();
    EXPECT_FALSE(Local().IsInterstitialShowing());
    EXPECT_TRUE(Field("ad_shown", "kind").empty());
    ads->standInInterstitialReady = true;  // the retries never stopped: the next load fills
    ads->OnGamePause();                    // applies the setting; the load in flight may still fail
    ASSERT_TRUE(StepUntil(2.f, [&] { return Local().IsInterstitialReady(); }));
    ads->OnGamePause();
    EXPECT_TRUE(Local().IsInterstitialShowing());
}

// The interstitial closes only after 2 s: before that its close button is not there.
TEST_F(AdsTest, TheHouseAdvertIsClosableAfterTwoSeconds) {
    AdsManager* ads = AddAds();
    ASSERT_TRUE(StepUntil(2.f, [&] { return Local().IsInterstitialReady(); }));
    ads->OnHomeButton();
    StepSeconds(1.5f);
    EXPECT_EQ(Entity::Find("Adverts/HouseAdvert/Close"), nullptr);
    EXPECT_NE(Entity::Find("Adverts/HouseAdvert/CloseIn"), nullptr);
    // 1.5 + 0.6 = 2.1 s, just past the limit.
    StepSeconds(0.6f);
    EXPECT_NE(Entity::Find("Adverts/HouseAdvert/Close"), nullptr);
}

// Plays a screen that waits for one type of reward and keeps the amounts paid to it.
struct Asker {
    Entity* screen;
    RewardType wants;
    std::vector<int> paid;
    // The handler holds a pointer to this Asker, so the Asker must stay alive and in place while
    // subscribed. It is registered under the screen entity, and destroying that entity silences
    // it.
    void Subscribe(AdsManager* ads) {
        ads->OnRewardedVideoCallBack.Add(screen, "OnReward", [this, ads](RewardVideoResults, RewardType t, int v) {
            // Each subscription serves one reward. Removal comes before the type check, so a
            // reward of another type uses the subscription up as well. It also happens while the
            // callback list is being called, which the list has to allow.
            ads->OnRewardedVideoCallBack.Remove(screen, "OnReward");
            if (t == wants) paid.push_back(v);
        });
    }
};

// A reward reaches the live handlers only, once per completed video; a handler of another
// type is told too and ignores it; an early close pays nothing.
TEST_F(AdsTest, AVideoPaysOnceAndOnlyTheLiveAskers) {
    AdsManager* ads = AddAds();
    Asker menu{Make("Menu"), RewardType::Cash};
    Asker mission{Make("Mission"), RewardType::Health};
    Asker gone{Make("GoneScreen"), RewardType::Health};
    menu.Subscribe(ads);
    mission.Subscribe(ads);
    gone.Subscribe(ads);
    world.Destroy(gone.screen);
    // The frame lets the destruction take effect before a reward is sent out.
    StepFrames(1);

    ads->ShowRewardedVideo(RewardType::Health, 100);
    ASSERT_TRUE(Local().IsRewardedVideoShowing());
    StepSeconds(1.f);
    ASSERT_TRUE(UI::Click("Adverts/RewardedVideo/Close"));  // closed early: nothing paid
    StepFrames(1);
    // Closing early does not use up the subscription: the same one receives the 100 below.
    EXPECT_TRUE(mission.paid.empty());
    StepSeconds(1.f);
    ads->ShowRewardedVideo(RewardType::Health, 100);
    ads->ShowRewardedVideo(RewardType::Health, 100);  // a second press while it shows
    // 4.9 s stops just short of the 5 s countdown and the next 0.2 s carries it to 5.1, which pins
    // the payment to the end of the video.
    StepSeconds(4.9f);
    EXPECT_TRUE(mission.paid.empty()) << "the countdown lasts 5 s";
    StepSeconds(0.2f);
    EXPECT_EQ(mission.paid, std::vector<int>{100});
    EXPECT_TRUE(menu.paid.empty()) << "the menu's handler ignores a health reward";
    EXPECT_TRUE(gone.paid.empty());
    EXPECT_EQ(Field("ad_reward", "kind"), std::vector<std::string>{"Health"});
    EXPECT_EQ(Field("ad_reward", "amount"), std::vector<std::string>{"100"});
    EXPECT_EQ(Local().rewardedHandlerCount(), 0) << "the adapter's own handler removed itself";
    // Longer than a whole countdown, so a second video queued by the extra press would have paid
    // by now.
    StepSeconds(6.f);
    EXPECT_EQ(mission.paid.size(), 1u);
    // The handler removed itself with the first payment, so it has to be added again before
    // another reward can arrive.
    mission.Subscribe(ads);  // the next request pays again
    ads->ShowRewardedVideo(RewardType::Health, 50);
    StepSeconds(5.5f);
    EXPECT_EQ(mission.paid, (std::vector<int>{100, 50}));
}

TEST_F(AdsTest, NoVideoAvailableLeavesTheHandlersAndThePendingRewardAlone) {
    AdsManager* ads = AddAds();
    ads->standInRewardedAvailable = false;
    Asker menu{Make("Menu"), RewardType::Cash};
    menu.Subscribe(ads);
    ads->ShowRewardedVideo(RewardType::Cash, 100);
    // Outlasts the 5 s countdown, so a video that had started after all would have paid.
    StepSeconds(6.f);
    EXPECT_FALSE(Local().IsRewardedVideoShowing());
    EXPECT_TRUE(menu.paid.empty());
    // The handler is still waiting and no amount is held, so a later request starts from a clean
    // state.
    EXPECT_EQ(ads->OnRewardedVideoCallBack.size(), 1);
    EXPECT_EQ(ads->_rewardValue, 0);
    EXPECT_EQ(Local().rewardedHandlerCount(), 0);
}

TEST_F(AdsTest, TheFirstAdapterStaysAndSetsUpTheServicesOnce) {
    // No frame is stepped before the second adapter exists, so testMode is set in time for the
    // start.
    AdsManager* first = Make("AdsManager")->AddComponent<AdsManager>();
    first->testMode = true;
    AdsManager* second = AddAds("AdsManager2");
    EXPECT_EQ(AdsManager::Instance.get(), first);
    EXPECT_NE(second, first);
    // Test mode puts the test key in place when the adapter starts.
    EXPECT_EQ(first->mediationAppKey, AdsManager::kTestAppKey);
    // A single login event shows that the second adapter did not set up the services again.
    EXPECT_EQ(Field("analytics", "name"), std::vector<std::string>{"login"});
    world.LoadSceneNow("Splash");
    StepFrames(1);
    EXPECT_EQ(AdsManager::Instance.get(), first) << "the adapter survives scene loads";
}

// Events go to the trace and to analytics.jsonl, one object a line with time and name;
// the file is capped and rotated once.
TEST_F(AdsTest, EventsAreWrittenToACappedRotatedFile) {
    auto dir = TempAssets() / "data";
    std::filesystem::create_directories(dir);
    Analytics::SetEventFolder(dir);
    // Folder and cap are set before the adapter is added, because its start already writes the
    // login event.
    Analytics::SetEventFileCap(400);
    AdsManager* ads = AddAds();
    for (int level : {1, 12}) ads->SetEvent("MissionStart_Level_" + std::to_string(level));
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        Value v;
        std::string err;
        // Each line is parsed by itself, so an object broken over two lines would fail here.
        ASSERT_TRUE(Value::Parse(line, v, err)) << line;
        ASSERT_NE(v.find("time"), nullptr) << line;
        names.push_back(v.find("name")->asString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"login", "MissionStart_Level_1", "MissionStart_Level_12"}));
    // Forty events come to more than 1500 bytes, several times the cap, so the file is rotated
    // more than once. That gives the check for a missing second backup its meaning: the older
    // backup is replaced.
    for (int i = 0; i < 40; ++i) ads->SetEvent("GameFailed_Level_" + std::to_string(i));
    EXPECT_LE(std::filesystem::file_size(dir / "analytics.jsonl"), 400u);
    EXPECT_LE(std::filesystem::file_size(dir / "analytics.jsonl.1"), 400u);
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl.2"));
    // The trace is not bound by the file cap and still ends with the last event sent.
    EXPECT_EQ(Field("analytics", "name").back(), "GameFailed_Level_39");
}

}  // namespace
}  // namespace vk::test
