#pragma once
// The real menu scene on a fresh store, pressed through its widgets as a player would.
#include "WorldFixture.h"
#include "core/Globals.h"
#include "menus/MainMenuController.h"
#include "menus/MenuController.h"
#include "platform/runtime/Scene.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vk::test {

class MenuTest : public WorldTest {
protected:
    void SetUp() override {
        SaveStore::DeleteAll();
        Globals::currentLevelNumber = 1;
    }
    void TearDown() override { Globals::currentLevelNumber = 1; }

    /// Loads the menu scene and lets it settle (main menu shown, top bar in place).
    MenuController* OpenMenu() {
        EXPECT_NE(world.LoadSceneNow("Main Menu"), nullptr);
        StepFrames(2);
        return MenuController::Instance.get();
    }
    /// Clicks the widget at `path` where it stands on screen; fails the test when it cannot.
    void ClickAt(const std::string& path) {
        ASSERT_TRUE(UI::Click(path)) << "cannot click " << path;
        StepFrames(2);
    }
    bool Shown(const std::string& path) {
        Entity* e = Entity::Find(path);
        return e && e->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) {
        Entity* e = Entity::Find(path);
        Text* t = e ? e->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    /// Waits for a house advert's close button and presses it, as a player would; false when
    /// no advert came within `seconds`.
    bool CloseAdvert(float seconds = 3.f) {
        if (!StepUntil(seconds, [&] { return Shown("Adverts/HouseAdvert/Close"); })) return false;
        ClickAt("Adverts/HouseAdvert/Close");
        return true;
    }
    /// Takes the start reward and lets its fly-in land.
    void TakeStartReward() {
        StepSeconds(1.2f);
        ClickAt("Canvas/Welcome/Box/Take");
        StepSeconds(0.7f);
    }
};

}  // namespace vk::test
