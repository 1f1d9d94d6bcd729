// The desktop settings: each change is saved under the game's own keys and applied at once,
// and a later run (a fresh store opened on the same file) shows and uses the same values.
#include <set>

#include "TempDir.h"
#include "WorldFixture.h"
#include "core/GameSettings.h"
#include "core/SavedKeys.h"
#include "core/SettingsPanel.h"
#include "core/SoundController.h"
#include "platform/render/Display.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/SmoothMouseLook.h"

namespace vk::test {
namespace {

// Each test gets its own directory and opens the save store on a real file there. That lets a test
// close the store and open it again to stand for a later run of the game.
class SettingsPanelTest : public WorldTest {
protected:
    TempDir dir{"settings"};
    void SetUp() override { ASSERT_TRUE(SaveStore::Open(dir.path())); }
    // The store is static, so it is closed here to let the next test open its own directory.
    void TearDown() override { SaveStore::Close(); }

    // A panel with every widget, built inactive and opened like the menu opens it.
    SettingsPanel* MakePanel() {
        Entity* root = Make("Settings");
        // Inactive while the widgets are attached, so the panel finds all of them when it opens
        // below.
        root->SetActive(false);
        auto* p = root->AddComponent<SettingsPanel>();
        p->resolutionText = Make("Size", root->transform())->AddComponent<Text>();
        p->fullScreenToggle = Make("Full", root->transform())->AddComponent<Toggle>();
        p->vsyncToggle = Make("VSync", root->transform())->AddComponent<Toggle>();
        p->invertToggle = Make("Invert", root->transform())->AddComponent<Toggle>();
        p->captureToggle = Make("Capture", root->transform())->AddComponent<Toggle>();
        p->musicSlider = Make("Music", root->transform())->AddComponent<Slider>();
        // The sliders get no bindings here; the volume test calls the panel's operations itself.
        p->effectsSlider = Make("Effects", root->transform())->AddComponent<Slider>();
        // Wired as the prefab wires them: each widget calls the panel's operation.
        auto wire = [p](Toggle* t, const char* method) { t->onValueChanged.bindings.push_back({p, method, {}}); };
        wire(p->fullScreenToggle.get(), "OnFullScreenChanged");
        wire(p->vsyncToggle.get(), "OnVsyncChanged");
        wire(p->invertToggle.get(), "OnInvertChanged");
        wire(p->captureToggle.get(), "OnCaptureChanged");
        root->SetActive(true);
        // One frame after opening, so the widgets show the saved settings before a test reads
        // them.
        StepFrames(1);
        return p;
    }
};

TEST_F(SettingsPanelTest, ChangesAreAppliedAtOnceAndComeBackFromTheSave) {
    // Made before any change, so it can show that inverting reaches a look already in play and not
    // just later ones.
    SmoothMouseLook* look = Make("Camera")->AddComponent<SmoothMouseLook>();
    SettingsPanel* p = MakePanel();
    EXPECT_FALSE(p->fullScreenToggle->isOn());
    EXPECT_TRUE(p->vsyncToggle->isOn()) << "a fresh install waits for the display's refresh";
    EXPECT_EQ(p->resolutionText->text, "1280 x 720");

    // Taken after the panel has opened. The comparison below looks for new keys, so it also fails
    // if merely opening the panel had already saved one of the six.
    const auto before = SaveStore::All();
    p->fullScreenToggle->SetIsOn(true);
    p->vsyncToggle->SetIsOn(false);
    p->invertToggle->SetIsOn(true);
    p->captureToggle->SetIsOn(true);
    p->NextResolution();
    // Read back from the save and not from the panel, so the size shown, stored and requested can
    // all be checked against one value.
    const Display::Size next = GameSettings::SavedDisplay().size;
    EXPECT_GT(next.width * next.height, 1280 * 720) << "next is the following larger size";
    EXPECT_TRUE(Display::Requested().fullScreen) << "applied at once, not at the next start";
    EXPECT_FALSE(Display::Requested().vsync);
    EXPECT_EQ(Display::Requested().size, next);
    EXPECT_TRUE(look->invertVerticalLook) << "the look in play turns the other way now";

    // Only our own keys were written: the save's existing keys are never touched.
    const std::set<std::string> ours = {SavedKeys::DisplayWidth, SavedKeys::DisplayHeight, SavedKeys::DisplayFullScreen,
                                        SavedKeys::DisplayVSync, SavedKeys::LookInvert, SavedKeys::MouseCapture};
    std::set<std::string> written;
    for (const auto& e : SaveStore::All()) written.insert(e.key);
    // Removing the earlier keys leaves those the five changes added: width and height for the
    // resolution, and one for each of the four toggles.
    for (const auto& e : before) written.erase(e.key);
    EXPECT_EQ(written, ours);

    // The next run: the file read afresh.
    SaveStore::Close();
    // Reading the file again proves the values reached the disk; a store left open could answer
    // from memory.
    ASSERT_TRUE(SaveStore::Open(dir.path()));
    SettingsPanel* again = MakePanel();
    EXPECT_TRUE(again->fullScreenToggle->isOn());
    EXPECT_FALSE(again->vsyncToggle->isOn());
    EXPECT_TRUE(again->invertToggle->isOn());
    EXPECT_TRUE(again->captureToggle->isOn());
    EXPECT_EQ(again->resolutionText->text, std::to_string(next.width) + " x " + std::to_string(next.height));
    EXPECT_TRUE(GameSettings::CaptureMouse());
    // Unlike the first look, this one gets no change while in play, so the save is its only source
    // for the inverted view.
    SmoothMouseLook* fresh = Make("Camera2")->AddComponent<SmoothMouseLook>();
    StepFrames(1);
    EXPECT_TRUE(fresh->invertVerticalLook) << "a look that starts later reads the saved choice";
}

TEST_F(SettingsPanelTest, ResolutionStepsStayOnTheDisplaysListAndStopAtItsEnds) {
    const std::vector<Display::Size> sizes = Display::Resolutions();
    ASSERT_GE(sizes.size(), 2u);
    SettingsPanel* p = MakePanel();
    struct Row {
        Display::Size saved;
        int step;
        Display::Size expected;
        const char* what;
    };
    // One more than the smallest in both directions matches no entry, so a step from it has to
    // compare sizes instead of moving an index.
    const Display::Size odd{sizes[0].width + 1, sizes[0].height + 1};  // between the first two
    // The last row must land on the largest size in the list and not on the one before it: the
    // saved size lies beyond the end, so one step back reaches the end.
    const Row rows[] = {
        {sizes[0], -1, sizes[0], "the smallest stays the smallest"},
        {sizes.back(), +1, sizes.back(), "the largest stays the largest"},
        {sizes[0], +1, sizes[1], "next from the smallest"},
        {odd, +1, sizes[1], "a size off the list steps to the next larger"},
        {odd, -1, sizes[0], "or back to the next smaller"},
        {{100000, 100000}, -1, sizes.back(), "a saved size too big for the display comes back on it"},
    };
    for (const Row& r : rows) {
        // The size is written straight to the store while the panel stays open, so each step has
        // to start from the saved size and not from a position the panel remembers.
        SaveStore::SetInt(SavedKeys::DisplayWidth, r.saved.width);
        SaveStore::SetInt(SavedKeys::DisplayHeight, r.saved.height);
        if (r.step > 0) p->NextResolution();
        else p->PreviousResolution();
        EXPECT_EQ(GameSettings::SavedDisplay().size, r.expected) << r.what;
    }
}

TEST_F(SettingsPanelTest, DamagedSavedSizesReadAsUsableOnes) {
    SaveStore::SetInt(SavedKeys::DisplayWidth, -5);
    SaveStore::SetInt(SavedKeys::DisplayHeight, 0);
    // A nonzero test would take 7 as true; only an exact 1 counts, so a damaged value falls back
    // to a window.
    SaveStore::SetInt(SavedKeys::DisplayFullScreen, 7);
    const Display::Mode m = GameSettings::SavedDisplay();
    EXPECT_EQ(m.size, Display::kMinimumSize) << "no window of no size";
    EXPECT_FALSE(m.fullScreen) << "only 1 means full screen";
}

TEST_F(SettingsPanelTest, VolumeSlidersGoToTheSoundControllerAndAreHiddenWhereTheScreenHasItsOwn) {
    auto* sound = Make("Sound")->AddComponent<Vornek::SoundController>();
    // The sound controller gets a frame to start before the panel opens and looks for the volumes.
    StepFrames(1);
    SettingsPanel* p = MakePanel();
    // Called directly, so the volumes change while the panel's own sliders stay where they were.
    p->OnMusicChanged(0.2f);
    p->OnEffectsChanged(0.7f);
    EXPECT_FLOAT_EQ(sound->musicVolume, 0.2f);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat(SavedKeys::SoundVolume, 0.f), 0.7f) << "saved under the sound's own key";

    Entity* row = Make("VolumeRow", p->transform());
    p->volumeRows = {row};
    p->showVolumes = false;
    // The row and the flag were set on a panel that was already open, so it is closed and opened
    // again to apply them.
    p->entity()->SetActive(false);
    p->entity()->SetActive(true);
    EXPECT_FALSE(row->activeSelf());
    // No one moved this slider, so its 0.2 must have been read from the sound controller on
    // reopening, even with the volume rows hidden.
    EXPECT_FLOAT_EQ(p->musicSlider->value(), 0.2f) << "the panel shows the volumes in use";
}

}  // namespace
}  // namespace vk::test
