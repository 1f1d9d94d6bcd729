// The mission's panels: the loading bar's fill follows the load, the pause panel's sensitivity
// slider shows the saved look speed and sets it, and the result pop-ups ask for their adverts.
#include "core/Loading.h"
#include "core/MissionFixture.h"
#include "core/Paused.h"
#include "core/SavedKeys.h"
#include "platform/ads/LocalAdsService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "player/SmoothMouseLook.h"
#include "player/UI_Aim.h"

namespace vk::test {
namespace {

TEST_F(MissionTest, TheLoadingBarFillsAsTheSceneLoads) {
    // The build list names the scenes and Next holds a single object, so finding Arrived shows
    // that the load has finished.
    WriteAsset("build.json", R"({"scenes": ["Here", "Next"]})");
    WriteAsset("scenes/Next.json", R"({"objects": [{"name": "Arrived"}]})");
    world.SetAssetsDir(TempAssets());
    Entity* panel = Dormant("Loading");
    // Without this the panel would go with the old scene, and the bar could not be read after the
    // switch.
    Object::KeepAcrossScenes(panel);  // to watch the bar to the end
    auto* loading = panel->AddComponent<Vornek::Loading>();
    loading->loadingText = Make("Percent", panel->transform())->AddComponent<Text>();
    loading->loadingBar = Make("Bar", panel->transform())->AddComponent<Image>();
    Wake();
    StepFrames(1);
    EXPECT_EQ(loading->loadingBar->type, Image::Type::Filled);
    loading->Level("Next");
    std::vector<float> fills;
    // Ends when the new scene's object exists; 60 frames is a limit so that a stuck load fails the
    // assertion below instead of looping for ever.
    for (int i = 0; i < 60 && !Entity::Find("Arrived"); ++i) {
        StepFrames(1);
        fills.push_back(loading->loadingBar->fillFraction);
        // Bar and text are compared with the load's own progress in the same frame, so neither may
        // lag behind it.
        EXPECT_FLOAT_EQ(fills.back(), loading->async->progress);
        EXPECT_EQ(loading->loadingText->text, Vornek::Loading::ProgressText(loading->async->progress));
    }
    ASSERT_NE(Entity::Find("Arrived"), nullptr);
    ASSERT_GE(fills.size(), 2u);
    EXPECT_GT(fills.front(), 0.f);
    EXPECT_LT(fills.front(), 1.f) << "the bar shows the load part way";
    // Equal neighbours pass too: the fill may pause between frames but not drop.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << "and never goes back";
    // The kept panel needs one more frame after the scene has arrived to show the finished load.
    StepFrames(1);
    EXPECT_FLOAT_EQ(loading->loadingBar->fillFraction, 1.f);
}

class PauseTest : public MissionTest {
protected:
    // The saved speed is stored before anything wakes, so the look and the panel both start from
    // it.
    void Build(float saved) {
        SaveStore::SetFloat(SavedKeys::Sensitivity, saved);
        BuildMission(0, false);
        look = Dormant("Camera")->AddComponent<SmoothMouseLook>();
        auto* aim = Dormant("AimArea")->AddComponent<UI_Aim>();
        aim->PlayerAim = look;
        gc->uiAim = aim;
        Entity* panel = Dormant("Paused");
        paused = panel->AddComponent<Vornek::Paused>();
        slider = Make("Sensitivity", panel->transform())->AddComponent<Slider>();
        slider->minValue = 0.1f;
        slider->maxValue = 3.f;
        // Binds by method name, so moving the slider calls OnSensitivityChanged on the panel; a
        // renamed method would have to be changed here too.
        slider->onValueChanged.bindings.push_back({Ref<Component>(paused), "OnSensitivityChanged", {}});
        paused->sensitivitySlider = slider;
        Wake();
        StepFrames(1);
    }
    SmoothMouseLook* look = nullptr;
    Vornek::Paused* paused = nullptr;
    Slider* slider = nullptr;
};

TEST_F(PauseTest, TheSliderShowsTheSavedSensitivityAndMovingItSetsAndSavesTheLookSpeed) {
    Build(7.5f);
    // The slider holds the look speed divided by sensSpeed, so moving it to 2 below must give 2
    // times sensSpeed.
    EXPECT_FLOAT_EQ(slider->value(), 7.5f / paused->sensSpeed) << "the slider starts at the saved look speed";
    // Setting the slider on opening could run the binding and write a new speed; the look must
    // still have the saved 7.5.
    EXPECT_FLOAT_EQ(look->getSensitivity(), 7.5f) << "showing it changed nothing";
    slider->SetValue(2.f);
    EXPECT_FLOAT_EQ(look->sensitivity, 2.f * paused->sensSpeed) << "moving the slider sets the look speed";
    EXPECT_FLOAT_EQ(SaveStore::GetFloat(SavedKeys::Sensitivity, 0.f), 2.f * paused->sensSpeed) << "and saves it";
}

// The parameter is true for a completed mission and false for a failed one.
class InterstitialTest : public MissionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InterstitialTest, TheResultPopUpAsksForItsInterstitial) {
    const bool complete = GetParam();
    AddAds();
    BuildMission();
    // A cast to a reference throws if another advert service is in use, so the test stops here and
    // not on a null pointer.
    auto& local = dynamic_cast<LocalAdsService&>(Ads::Get());
    // The advert has to be loaded before the mission ends, or the pop-up would have none to show.
    ASSERT_TRUE(StepUntil(3.f, [&] { return local.IsInterstitialReady(); }));
    if (complete) gc->OnMissionComplete();
    else gc->OnMissionFailed();
    StepSeconds(2.5f);
    ASSERT_TRUE((complete ? completePopup : failPopup)->activeSelf());
    std::vector<std::string> shown;
    for (auto& [name, f] : events)
        if (name == "ad_shown")
            if (const Value* p = f.find("placement")) shown.push_back(p->asString());
    // Comparing whole lists also checks the number: one advert, with the placement that matches
    // the result.
    EXPECT_EQ(shown, std::vector<std::string>{complete ? "OnGameComplete" : "OnGameFail"});
    EXPECT_TRUE(local.IsInterstitialShowing());
}
INSTANTIATE_TEST_SUITE_P(CompleteOrFailed, InterstitialTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Complete" : "Failed"; });

}  // namespace
}  // namespace vk::test
