// Both character screens: opening writes character 0, browsing wraps without choosing, and
// starting shows the loading screen for two seconds and changes scene a second later —
// "Gameplay1" with an interstitial request, or "Gameplay3" without one.
#include "WorldFixture.h"
#include "core/SavedKeys.h"
#include "menus/CharacterSelection.h"
#include "menus/CharacterSelection1.h"
#include "menus/MenuController.h"
#include "platform/runtime/Scene.h"
#include "platform/store/SaveStore.h"
#include "services/AdsManager.h"

namespace vk::test {
namespace {

// Drives a character screen of either type through a small hand-built menu. Build makes the menu's
// panel, the loading screen and the figures and keeps them in the fixture's fields, so it has to
// run before those fields are read. StartsScene builds on it: it readies an advert service first,
// then presses start and steps the clock to just before and just after each deadline. The saved
// store is static, so it is emptied before each test.
class CharacterSelectionTest : public WorldTest {
protected:
    void SetUp() override { SaveStore::DeleteAll(); }

    /// Three figures, a loading screen and the menu's character panel around `T`.
    template <class T>
    T* Build() {
        Entity* menu = Make("Menu");
        menuController = menu->AddComponent<MenuController>();
        panel = Make("Panel");
        menuController->CharacterSelection = panel;
        loading = Make("Loading");
        loading->SetActive(false);
        Entity* stage = Make("Stage");
        // The stage stays inactive until its figures and loading screen are assigned; activating
        // it earlier would start the screen with nothing to show.
        stage->SetActive(false);
        T* screen = stage->AddComponent<T>();
        for (int i = 0; i < 3; ++i) {
            Entity* f = Make("Figure" + std::to_string(i), stage->transform());
            // The figures begin the wrong way round, 0 hidden with 1 and 2 shown, so a later
            // result of just figure 0 can only come from the screen itself.
            f->SetActive(i != 0);
            screen->Characters.push_back(f);
        }
        screen->LoadingScreen = loading;
        stage->SetActive(true);
        StepFrames(2);
        return screen;
    }
    // Collects the indices switched on rather than the first one found, so a screen that leaves
    // two figures visible yields two entries and fails the comparison.
    std::vector<int> ShownFigures(const CharacterSelection* s) {
        std::vector<int> on;
        for (int i = 0; i < int(s->Characters.size()); ++i)
            if (s->Characters[std::size_t(i)]->activeSelf()) on.push_back(i);
        return on;
    }

    /// Starts the game from screen `T` and checks the loading screen's two seconds, the scene
    /// that follows a second later and how many interstitials were asked for.
    template <class T>
    void StartsScene(const std::string& scene, int adverts) {
        Entity* ads = Make("Ads");
        ads->AddComponent<AdsManager>();
        StepSeconds(1.f);  // an interstitial loads
        int asked = 0;
        // The sink holds `asked` by reference, so it must be removed before this function returns;
        // the checks below are EXPECTs, which carry on after a failure and still reach that line.
        world.SetTraceSink([&](const std::string& e, const Value& f) {
            if (const Value* kind = f.find("kind"); e == "ad_shown" && kind && kind->asString() == "interstitial") ++asked;
        });
        const std::string before = Scenes::Active()->name();
        T* s = Build<T>();
        s->LoadGame();
        EXPECT_TRUE(loading->activeSelf());
        EXPECT_FALSE(panel->activeSelf()) << "the menu's character panel closes";
        // 1.9 s lies inside the two seconds, 2.1 s just after them and 3.1 s past the extra
        // second, so each change is bracketed without depending on an exact frame.
        StepSeconds(1.9f);
        EXPECT_TRUE(loading->activeSelf());
        StepSeconds(0.2f);
        EXPECT_FALSE(loading->activeSelf()) << "hidden for the last second";
        EXPECT_EQ(Scenes::Active()->name(), before);
        StepSeconds(1.f);
        EXPECT_EQ(Scenes::Active()->name(), scene);
        EXPECT_EQ(asked, adverts) << scene;
        world.SetTraceSink(nullptr);
    }

    MenuController* menuController = nullptr;
    Entity* panel = nullptr;
    Entity* loading = nullptr;
};

TEST_F(CharacterSelectionTest, OpeningWritesZeroAndBrowsingWrapsWithoutChoosing) {
    SaveStore::SetInt(SavedKeys::SelectChracter, 2);
    CharacterSelection* s = Build<CharacterSelection>();
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::SelectChracter, -1), 0) << "whatever was chosen before";
    EXPECT_EQ(ShownFigures(s), std::vector<int>{0});

    // From index 0, back wraps to 2 and goes on to 1; forward then gives 2, wraps to 0 and ends on
    // 1, the browsing index the last check relies on.
    const struct {
        bool forward;
        int shown;
    } steps[] = {{false, 2}, {false, 1}, {true, 2}, {true, 0}, {true, 1}};
    for (auto step : steps) {
        if (step.forward) s->NextCharacter();
        else s->PriviousCharacter();
        EXPECT_EQ(ShownFigures(s), std::vector<int>{step.shown});
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::SelectionIndex, -1), step.shown);
        EXPECT_EQ(SaveStore::GetInt(SavedKeys::SelectChracter, -1), 0) << "browsing chooses nothing";
    }
    s->SelectCharceter(2);
    EXPECT_EQ(ShownFigures(s), std::vector<int>{2});
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::SelectChracter, -1), 2);
    EXPECT_EQ(s->selectionIndex, 1) << "choosing leaves the browsing index";
}

TEST_F(CharacterSelectionTest, TheFirstScreenStartsGameplay1AndAsksForAnInterstitial) {
    StartsScene<CharacterSelection>("Gameplay1", 1);
}

TEST_F(CharacterSelectionTest, TheSecondScreenStartsGameplay3WithoutAnAdvert) {
    StartsScene<CharacterSelection1>("Gameplay3", 0);
}

}  // namespace
}  // namespace vk::test
