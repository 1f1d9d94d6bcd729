/*
 * Gives mission tests a small, fully wired mission and a record of what it reports. SetUp empties
 * the save store and sends each trace event to a list that Count and Names search. BuildMission
 * makes the parts inactive and connects them; with wake off, a test can still change fields or add
 * dormant objects before it calls Wake itself. Objects wake in the order they were made, so the
 * controller follows the player and the HUD, and anything a test adds later follows the
 * controller.
 */
#pragma once
// A mission controller built in code with one level, the kit's player and a HUD controller,
// every part wired before it wakes; the advert adapter only when a test asks for one.
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "core/LevelHandler.h"
#include "core/UIController.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"

namespace vk::test {

class MissionTest : public WorldTest {
protected:
    void SetUp() override {
        SaveStore::DeleteAll();
        // The mission number is a global that outlives a test, so it is put back to 1 here; tests
        // that need another mission set it before BuildMission.
        Globals::currentLevelNumber = 1;
        world.SetTraceSink([this](const std::string& e, const Value& f) { events.push_back({e, f}); });
    }

    /// An object that wakes only when Wake() is called (fields first, then OnCreate).
    Entity* Dormant(const std::string& name, Transform* parent = nullptr) {
        Entity* go = Make(name, parent);
        // Must happen before components are added: an object that is already active would not wait
        // for its fields.
        go->SetActive(false);
        dormant.push_back(go);
        return go;
    }
    void Wake() {
        for (Entity* go : dormant) go->SetActive(true);
        // Emptying the list keeps a later Wake() from switching on again an object the test has
        // since hidden.
        dormant.clear();
    }

    AdsManager* AddAds() {
        Entity* go = Make("AdsManager");
        ads = go->AddComponent<AdsManager>();
        return ads;
    }

    /// Builds the controller, a level with `totalEnemies`, the player and the HUD, and wakes them.
    void BuildMission(int totalEnemies = 0, bool wake = true) {
        Entity* levelGo = Make("Level");
        // Not made with Dormant, so Wake() leaves the level alone; the controller activates it.
        levelGo->SetActive(false);
        level = levelGo->AddComponent<LevelHandler>();
        level->TotalEnemies = totalEnemies;
        level->levelCompleteDetails = "done";
        level->levelFailDetails = "lost";

        Entity* playerGo = Dormant("Player");
        player = playerGo->AddComponent<FPSPlayer>();

        Entity* hud = Dormant("Canvas");
        ui = hud->AddComponent<UIController>();
        completePopup = Make("MissionComplete", hud->transform());
        // The pop-ups are inactive in their own right, so they stay hidden when Wake() activates
        // their parent canvas.
        completePopup->SetActive(false);
        failPopup = Make("MissionFailed", hud->transform());
        failPopup->SetActive(false);
        ui->missionCompletePopup = completePopup;
        ui->missionFailPopup = failPopup;

        Entity* gcGo = Dormant("GameController");
        gc = gcGo->AddComponent<GameController>();
        // One entry is enough for mission 1; tests with a higher mission number refill the list
        // with this same level.
        gc->levels = {level};
        level->gc = gc;
        gc->player = player;
        gc->HUD = Make("HUD");
        healthPopup = Make("FreeHealthPopup");
        healthPopup->SetActive(false);
        healthButton = Make("FreeHealthButton");
        gc->FreeHealthPopup = healthPopup;
        gc->freeHealthBtn = healthButton;
        hpText = Make("HP")->AddComponent<Text>();
        gc->guiTextComponent = hpText;
        gc->uiController = ui;
        if (wake) Wake();
    }

    int Count(const std::string& e) const {
        int n = 0;
        for (auto& [name, f] : events) n += name == e;
        return n;
    }
    // Returns the "name" fields in the order the events arrived; events without that field are
    // skipped.
    std::vector<std::string> Names(const std::string& e) const {
        std::vector<std::string> out;
        for (auto& [name, f] : events)
            if (name == e)
                if (const Value* v = f.find("name")) out.push_back(v->asString());
        return out;
    }

    std::vector<Entity*> dormant;
    std::vector<std::pair<std::string, Value>> events;
    // These point to the parts of the latest BuildMission, which replaces them on each call; ads
    // is set by AddAds alone.
    GameController* gc = nullptr;
    LevelHandler* level = nullptr;
    FPSPlayer* player = nullptr;
    UIController* ui = nullptr;
    AdsManager* ads = nullptr;
    Entity *completePopup = nullptr, *failPopup = nullptr, *healthPopup = nullptr, *healthButton = nullptr;
    Text* hpText = nullptr;
};

}  // namespace vk::test
