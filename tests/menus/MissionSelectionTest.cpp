// The second campaign's mission list: which entries are open, the pop-up (locked or with its
// play button) and its flight, and the play button storing and playing that mission.
#include "WorldFixture.h"
#include "core/Globals.h"
#include "core/SavedKeys.h"
#include "menus/MainMenuController.h"
#include "menus/MissionDetail.h"
#include "menus/MissionSelection.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Text.h"

namespace vk::test {
namespace {

class MissionSelectionTest : public WorldTest {
protected:
    void SetUp() override {
        // The save store and this level number are not part of a test's own world, so both are
        // reset here to keep one test's choices out of the next.
        SaveStore::DeleteAll();
        Globals::currentLevelNumber = 1;
    }
    void TearDown() override { Globals::currentLevelNumber = 1; }

    // Wires a list by hand and leaves it in `list`, so Entry() reads the newest one. Entry n
    // stands at x = 10 n and the pop-up rests at (0, 50, 0); the flight test relies on both. The
    // list stays inactive until its entries and pop-up are in place, so it never starts up half
    // wired.
    MissionSelection* Build(int entries) {
        Entity* listObj = Make("List");
        listObj->SetActive(false);
        list = listObj->AddComponent<MissionSelection>();
        for (int n = 1; n <= entries; ++n) {
            Entity* e = Make("Mission" + std::to_string(n));
            e->transform()->SetPosition({float(n) * 10.f, 0.f, 0.f});
            auto* d = e->AddComponent<MissionDetail>();
            d->no = n;
            d->title = "M" + std::to_string(n);
            d->titleText = Make("Title", e->transform())->AddComponent<Text>();
            d->missionSelection = list;
            list->missions.push_back(d);
        }
        list->missions.push_back(nullptr);  // an empty entry is skipped
        Entity* pop = Make("PopUp");
        pop->transform()->SetPosition({0.f, 50.f, 0.f});
        pop->SetActive(false);
        list->missionPopUp.PopUp = pop;
        list->missionPopUp.titleText = Make("PopTitle")->AddComponent<Text>();
        list->missionPopUp.playButton = Make("Play");
        list->missionPopUp.speed = 2.f;  // half a second to open
        listObj->SetActive(true);
        StepFrames(1);
        return list;
    }
    // Missions count from 1, the vector from 0. Valid for the entries Build was asked for; one
    // past them is the null entry.
    MissionDetail* Entry(int n) { return list->missions[std::size_t(n - 1)].get(); }

    MissionSelection* list = nullptr;
};

TEST_F(MissionSelectionTest, EntriesAboveTheUnlockedMissionAreLocked) {
    struct Case {
        int unlocked;  // -1: never saved
        int highestOpen;
    };
    // With nothing saved only mission 1 is open. Saved 3 opens 1 to 3 and leaves 4 "Locked"; saved
    // 9 is beyond the four entries and opens them all.
    for (const Case c : {Case{-1, 1}, Case{1, 1}, Case{3, 3}, Case{9, 4}}) {
        SaveStore::DeleteAll();
        if (c.unlocked >= 0) SaveStore::SetInt(SavedKeys::UnlockedMission, c.unlocked);
        Build(4);
        for (int n = 1; n <= 4; ++n) {
            bool open = n <= c.highestOpen;
            EXPECT_EQ(Entry(n)->isLocked, !open) << "mission " << n << ", unlocked " << c.unlocked;
            EXPECT_EQ(Entry(n)->titleText->text, open ? "M" + std::to_string(n) : std::string("Locked"));
        }
    }
}

// The locked entry is opened first, so the second half also checks that opening an unlocked one
// switches the hidden play button back on.
TEST_F(MissionSelectionTest, ALockedMissionsPopUpOffersNoPlayAndAnOpenOneShowsItsNumber) {
    SaveStore::SetInt(SavedKeys::UnlockedMission, 2);
    Build(4);
    Entry(3)->OpenMission();
    EXPECT_EQ(list->currentMission, 3);
    EXPECT_TRUE(list->missionPopUp.PopUp->activeSelf());
    EXPECT_EQ(list->missionPopUp.titleText->text, "LOCKED");
    EXPECT_FALSE(list->missionPopUp.playButton->activeSelf());
    Entry(2)->OpenMission();
    EXPECT_EQ(list->missionPopUp.titleText->text, "MISSION :2");
    EXPECT_TRUE(list->missionPopUp.playButton->activeSelf());
}

TEST_F(MissionSelectionTest, ThePopUpFliesFromItsEntryAndASecondOpeningRestartsFromTheNewEntry) {
    Build(4);
    Transform* pop = list->missionPopUp.PopUp->transform();
    // Read before the first opening, because the flight moves the pop-up away from its resting
    // place.
    const Vec3 home = pop->position();
    Entry(1)->OpenMission();
    // At speed 2 a quarter of a second is about half the flight, so lerpTime is near 0.5; the
    // bounds leave room for a frame either way.
    StepSeconds(0.25f);
    EXPECT_GT(list->lerpTime, 0.4f);
    EXPECT_LT(pop->localScale().x, 0.7f);
    Entry(4)->OpenMission();
    // The new flight starts from 0 and takes its first step at once.
    const float step = 2.f / 60.f;
    EXPECT_NEAR(list->lerpTime, step, 1e-4f);
    EXPECT_EQ(list->missionPopUp.startPosition, Entry(4)->transform()->position());
    StepFrames(1);
    // If the first flight were still running, both would advance lerpTime in this frame and it
    // would read three steps, 0.1, instead of 0.067.
    EXPECT_NEAR(list->lerpTime, 2.f * step, 1e-4f) << "one flight, not two";
    // The pop-up flies from x = 40 to x = 0, so after two steps it is at 40 × (1 - 0.067), about
    // 37.3.
    EXPECT_NEAR(pop->position().x, 40.f * (1.f - 2.f * step), 0.01f) << "it starts again at entry 4";
    // About 0.47 s of flight is left, so this passes the end; position and scale must then match
    // exactly.
    StepSeconds(0.6f);
    EXPECT_EQ(pop->position(), home);
    EXPECT_EQ(pop->localScale(), Vec3::one());
}

TEST_F(MissionSelectionTest, PlayStoresThePopUpsMissionAsTheOneToPlayAndOpensTheLoadingScreen) {
    SaveStore::SetInt(SavedKeys::UnlockedMission, 4);
    Entity* menuObj = Make("Menu");
    menuObj->SetActive(false);
    auto* menu = menuObj->AddComponent<MainMenuController>();
    for (int i = 0; i < 6; ++i) {
        menu->screens.push_back(Make("Screen" + std::to_string(i)));
        // Only screen 1 starts visible, so the checks below see play hide it and show screen 4.
        menu->screens.back()->SetActive(i == 1);
    }
    menuObj->SetActive(true);
    Build(4);
    Globals::currentLevelNumber = 7;  // a level chosen earlier on the other list
    Entry(3)->OpenMission();
    list->OnPlayButtonClick();
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::CurrentMission, -1), 3);
    EXPECT_EQ(Globals::currentLevelNumber, 3);
    EXPECT_TRUE(menu->screens[4]->activeSelf());
    EXPECT_FALSE(menu->screens[1]->activeSelf());
}

}  // namespace
}  // namespace vk::test
