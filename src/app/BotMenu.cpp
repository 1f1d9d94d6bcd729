// The menu driver: one behaviour kept across scene loads, reading the menu as a player
// reads the screen and tapping each button through BotPress, where it stands on screen (a
// hidden or covered button is missed, one switched off swallows the tap, as for a player).
#include "app/BotMenu.h"

#include "app/Bot.h"
#include "app/BotPress.h"
#include "app/ProjectSettings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/SavedKeys.h"
#include "core/UIController.h"
#include "core/GameController.h"
#include "menus/LevelBtnController.h"
#include "menus/MainMenuController.h"
#include "menus/MenuController.h"
#include "menus/MissionSelection.h"
#include "menus/WeaponDetail.h"
#include "menus/WeaponsStore.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vk::app {
namespace {

using Vornek::WeaponDetail;
using Vornek::WeaponsStore;

constexpr double kPause = 0.4;  // seconds between presses: a quick human hand
constexpr double kGiveUpSeconds = 30;  // looking for a way home from a mission
constexpr int kMenuFinger = 120;       // its finger on the screen, clear of the mission bots' fingers

class MenuBot : public Behaviour {
public:
    void Update() override;
    bool TakeOver(bool won, int mission, double gameSeconds);
    int campaign = 0;  ///< The campaign asked for: 0 none (one mission), 1, or 2 (after 1 unlocks it).

private:
    enum class Step { Wait, Reward, Store, Browse, Buy, Select, Play, Campaign, Page, Level, Next, Entry, EntryPlay,
                      Character, Start, InMission, Home, NextMission, Back, Done };
    void CampaignSummary(bool won);
    void HomeFromMission();
    void NewCampaign(int which);
    bool Shown(const std::string& path) const;
    bool Press(const std::string& path);
    void Menu();
    void Mission();
    std::string CharacterPanel() const { return playing_ == 2 ? "Canvas/CharacterSelection2" : "Canvas/CharacterSelection"; }
    int BestAffordable(const WeaponsStore& store) const;
    int HighestOpenLevel() const;

    Step step_ = Step::Wait;
    bool menuRun_ = false;
    double nextAt_ = 0;
    double homeFrom_ = 0;  // when it began looking for the way home from a mission
    int targetWeapon_ = 0;
    int level_ = 1;
    int pagesMoved_ = 0;
    bool weaponTraced_ = false;
    std::string scene_;
    // The campaign being played (1 or 2; 0 until the mission selection's button is pressed) and
    // how far it has come. A second-campaign run that finds the second campaign locked plays
    // the first one to open it, so both may pass in one run.
    int playing_ = 0;
    bool firstPlayed_ = false;  // the first campaign was won in this run
    int missionsWon_ = 0;
    int lastMission_ = 0;
    double campaignSeconds_ = 0;
    bool campaignOver_ = false;
};

MenuBot* instance = nullptr;

bool MenuBot::Shown(const std::string& path) const {
    Entity* e = FindByPath(path);
    return e && e->activeInHierarchy();
}

bool MenuBot::Press(const std::string& path) {
    nextAt_ = Time::realtimeSinceStartup + kPause;
    if (TapButton(FindButton(path), kMenuFinger)) return true;
    BotSay("menu: ", "cannot press %s", path.c_str());
    return false;
}

void MenuBot::Update() {
    Scene* scene = Scenes::Active();
    std::string name = scene ? scene->name() : "";
    if (name != scene_) {
        scene_ = name;
        nextAt_ = Time::realtimeSinceStartup + 1.0;  // let the screen settle
        if (name == "Splash" || name == "Main Menu") menuRun_ = true;
        if (menuRun_ && name == "Main Menu" && step_ == Step::InMission) HomeFromMission();
        else if (menuRun_ && name == "Main Menu" && step_ == Step::Wait) step_ = Step::Reward;
        if (menuRun_ && name.starts_with("Gameplay")) step_ = Step::InMission;
    }
    if (!menuRun_ || Time::realtimeSinceStartup < nextAt_) return;
    // An advert on top is closed first, once its close button shows.
    if (Shown("Adverts/HouseAdvert")) {
        if (Shown("Adverts/HouseAdvert/Close")) {
            BotSay("menu: ", "closing the advert");
            Press("Adverts/HouseAdvert/Close");
        }
        return;
    }
    if (step_ == Step::InMission || step_ == Step::Home || step_ == Step::NextMission) Mission();
    else Menu();
}

int MenuBot::BestAffordable(const WeaponsStore& store) const {
    MainMenuController* money = MainMenuController::Instance();
    int best = 0;
    for (int i = 0; i < int(store.weapons.size()); ++i) {
        const WeaponDetail* w = store.weapons[std::size_t(i)].get();
        if (!w) continue;
        bool owned = SaveStore::GetInt(SavedKeys::Purchased(w->name), 0) == 1;
        if (owned || (money && (money->GetTotalCash() >= w->price || money->GetTotalGold() >= w->goldPrice))) best = i;
    }
    return best;
}

int MenuBot::HighestOpenLevel() const {
    int best = 1;
    if (MenuController* menu = MenuController::Instance.get())
        for (auto& b : menu->levelBtns)
            if (b && b->GetComponent<Button>() && b->GetComponent<Button>()->interactable) best = std::max(best, b->levelNumber);
    return best;
}

void MenuBot::Menu() {
    WeaponsStore* store = FindFirst<WeaponsStore>(true);
    switch (step_) {
    case Step::Reward:
        if (Shown("Canvas/Welcome")) {
            BotSay("menu: ", "taking the start reward");
            Press("Canvas/Welcome/Box/Take");
            nextAt_ += 0.6;  // the dollars fly in
        } else if (SaveStore::GetInt(SavedKeys::StartCashAwarded, 0) == 0) {
            return;  // the pop-up comes a second after the menu shows
        }
        step_ = Step::Store;
        return;
    case Step::Store:
        if (Press("Canvas/MainMenu/Store")) step_ = Step::Browse;
        return;
    case Step::Browse:
        if (!store) return;
        targetWeapon_ = BestAffordable(*store);
        BotSay("menu: ", "in the store with cash %d and gold %d: the best weapon within reach is %s", MainMenuController::Instance()->GetTotalCash(),
            MainMenuController::Instance()->GetTotalGold(), store->weapons[std::size_t(targetWeapon_)]->name.c_str());
        step_ = Step::Buy;
        return;
    case Step::Buy:
        if (store->currentIndex != targetWeapon_) {
            Press("Canvas/WeaponStore/Following");
            return;
        }
        if (Shown("Canvas/WeaponStore/Buy")) {
            BotSay("menu: ", "buying %s", store->weapons[std::size_t(targetWeapon_)]->name.c_str());
            Press("Canvas/WeaponStore/Buy");
            return;
        }
        step_ = Step::Select;
        return;
    case Step::Select:
        BotSay("menu: ", "selecting %s", store->weapons[std::size_t(targetWeapon_)]->name.c_str());
        if (Press("Canvas/WeaponStore/Select")) step_ = Step::Play;
        return;
    case Step::Play:
        if (Press("Canvas/WeaponStore/Play")) step_ = Step::Campaign;
        return;
    case Step::Campaign: {
        // The second campaign's button as the player sees it: open once twenty levels are
        // cleared; until then the first campaign is played to open it.
        Button* second = FindButton("Canvas/MissionSelection/Campaign2");
        bool secondOpen = second && second->interactable;
        if (playing_ == 2 || (campaign == 2 && playing_ == 0 && secondOpen)) {
            if (Press("Canvas/MissionSelection/Campaign2")) {
                if (playing_ == 0) NewCampaign(2);
                step_ = Step::Entry;
            }
            return;
        }
        if (campaign == 2 && playing_ == 0 && firstPlayed_) {
            BotSay("menu: ", "the second campaign stays locked after the first was won");
            campaignOver_ = true;
            step_ = Step::Back;
            return;
        }
        if (campaign == 2 && playing_ == 0)
            BotSay("menu: ", "the second campaign is locked (%d levels cleared): the first campaign opens it",
                   SaveStore::GetInt(SavedKeys::LevelsCleared, SavedKeys::LevelsClearedDefault));
        if (Press("Canvas/MissionSelection/Campaign1")) {
            if (playing_ == 0) NewCampaign(1);
            step_ = Step::Page;
        }
        return;
    }
    case Step::Entry:
        BotSay("menu: ", "opening mission %d of the mission list", missionsWon_ + 1);
        if (Press("Canvas/LevelSelection2/List/Mission" + std::to_string(missionsWon_ + 1))) step_ = Step::EntryPlay;
        return;
    case Step::EntryPlay: {
        // The pop-up flies in from the entry; its play button is pressed once it stands still.
        MissionSelection* list = FindFirst<MissionSelection>();
        if (!Shown("Canvas/LevelSelection2/MissionPopUp") || !list || list->lerpTime < 1.f) return;
        Entity* title = FindByPath("Canvas/LevelSelection2/MissionPopUp/Title");
        std::string shown = title && title->GetComponent<Text>() ? title->GetComponent<Text>()->text : "";
        if (!Shown("Canvas/LevelSelection2/MissionPopUp/Play")) {
            BotSay("menu: ", "mission %d of the mission list is locked (the pop-up says \"%s\")", missionsWon_ + 1, shown.c_str());
            campaignOver_ = true;
            step_ = Step::Back;
            return;
        }
        BotSay("menu: ", "pressing play on \"%s\"", shown.c_str());
        if (Press("Canvas/LevelSelection2/MissionPopUp/Play")) step_ = Step::Character;
        return;
    }
    case Step::Page:
        // A campaign plays its next level (open, since the one before was won); a single run
        // the highest open one.
        level_ = campaign ? std::min(missionsWon_ + 1, HighestOpenLevel()) : HighestOpenLevel();
        if (pagesMoved_ < (level_ - 1) / 5) {
            Press("Canvas/LevelSelection/Following");
            ++pagesMoved_;
            return;
        }
        step_ = Step::Level;
        return;
    case Step::Level:
        BotSay("menu: ", "choosing level %d, %s", level_, campaign ? "the campaign's next" : "the highest open");
        if (Press("Canvas/LevelSelection/Pages/Page" + std::to_string((level_ - 1) / 5 + 1) + "/Level" + std::to_string(level_)))
            step_ = Step::Next;
        return;
    case Step::Next:
        if (Press("Canvas/LevelSelection/Next")) step_ = Step::Character;
        return;
    case Step::Character:
        // The second campaign has a character screen of its own, which starts "Gameplay3".
        if (!Shown(CharacterPanel())) return;
        BotSay("menu: ", "picking the diver");
        if (Press(CharacterPanel() + "/PickDiver")) step_ = Step::Start;
        return;
    case Step::Start:
        if (Press(CharacterPanel() + "/Start")) step_ = Step::Wait;
        return;
    case Step::Back: {
        auto text = [](const char* path) {
            Entity* e = FindByPath(path);
            Text* t = e ? e->GetComponent<Text>() : nullptr;
            return t ? t->text : std::string("?");
        };
        BotSay("menu: ", "back at the menu: dollars %s, cash %s, gold %s", text("Canvas/TopBar/Dollars/Amount").c_str(),
            text("Canvas/TopBar/Cash").c_str(), text("Canvas/TopBar/Gold").c_str());
        World::Current().Trace("bot_menu_balances", Value::Object({{"cash", MainMenuController::Instance()->GetTotalCash()},
                                                                   {"gold", MainMenuController::Instance()->GetTotalGold()}}));
        step_ = Step::Done;
        if (campaign) CampaignSummary(campaignOver_ && missionsWon_ == kCampaignMissions && playing_ == campaign);
        World::Current().RequestQuit();
        return;
    }
    default:
        return;
    }
}

void MenuBot::Mission() {
    if (!weaponTraced_)
        if (WeaponManager* weapons = FindFirst<WeaponManager>(); weapons && weapons->current()) {
            weaponTraced_ = true;
            BotSay("menu: ", "in hand: %s", weapons->current()->weaponName.c_str());
            World::Current().Trace("mission_weapon", Value::Object({{"index", weapons->currentWeapon},
                                                                    {"name", weapons->current()->weaponName}}));
        }
    if (step_ == Step::NextMission) {
        if (Shown("Canvas/MissionComplete/Panel/Next")) {
            BotSay("menu: ", "pressing next on the result screen");
            if (Press("Canvas/MissionComplete/Panel/Next")) step_ = Step::InMission;
        }
        return;
    }
    if (step_ != Step::Home) return;
    for (const char* path : {"Canvas/MissionComplete/Panel/Home", "Canvas/MissionFailed/Panel/Home"})
        if (Shown(path)) {
            BotSay("menu: ", "pressing home on the result screen");
            if (Press(path)) step_ = Step::InMission;  // the menu scene's arrival moves it on
            return;
        }
    // A mission out of time has no result screen: home from the pause panel, as a player who
    // gives up. Where even that cannot be reached the run ends here.
    if (Shown("Canvas/Paused/Panel/Home")) {
        BotSay("menu: ", "giving up: home from the pause panel");
        if (Press("Canvas/Paused/Panel/Home")) step_ = Step::InMission;
    } else if (Shown("Canvas/HUD/Pause")) {
        Press("Canvas/HUD/Pause");
    } else if (Time::realtimeSinceStartup > homeFrom_ + kGiveUpSeconds) {
        BotSay("menu: ", "no way home from the mission: the run ends in it");
        step_ = Step::Done;
        if (campaign) CampaignSummary(false);
        World::Current().RequestQuit();
    }
}

bool MenuBot::TakeOver(bool won, int mission, double gameSeconds) {
    if (!menuRun_) return false;
    nextAt_ = Time::realtimeSinceStartup + 1.0;
    homeFrom_ = nextAt_;
    step_ = Step::Home;
    if (!campaign) return true;
    campaignSeconds_ += gameSeconds;
    if (won && mission == lastMission_ + 1) ++missionsWon_;
    lastMission_ = mission;
    const char* scene = playing_ == 2 ? GameController::kSecondCampaign : "Gameplay1";
    if (!won || mission != missionsWon_ || scene_ != scene) {
        BotSay("menu: ", "campaign %d ends at mission %d of %s (%s)", playing_, mission, scene_.c_str(),
               !won ? "lost" : scene_ != scene ? "played in the wrong scene" : "played out of order");
        campaignOver_ = true;
    } else if (mission >= kCampaignMissions) {
        campaignOver_ = true;
    } else if (playing_ == 2 || GameController::NextMission(mission) == mission + 1) {
        // The result screen's next button leads on: always in the second campaign (up to its
        // twentieth, after which it would wrap to 1), up to 15 in the first.
        step_ = Step::NextMission;
    }
    return true;
}

// Back at the menu from a mission of a campaign run: on to the next level through the store
// while the campaign goes on; after a first campaign won in a second-campaign run, its total
// and on through the store to the second campaign's button; otherwise the end of the run.
void MenuBot::HomeFromMission() {
    pagesMoved_ = 0;
    if (campaign && !campaignOver_) {
        step_ = Step::Store;
    } else if (campaign == 2 && playing_ == 1 && missionsWon_ == kCampaignMissions) {
        CampaignSummary(true);
        firstPlayed_ = true;
        playing_ = 0;  // the mission selection's buttons decide again
        step_ = Step::Store;
    } else {
        step_ = Step::Back;
    }
}

void MenuBot::NewCampaign(int which) {
    BotSay("menu: ", "campaign %d begins", which);
    playing_ = which;
    missionsWon_ = 0;
    lastMission_ = 0;
    campaignSeconds_ = 0;
    campaignOver_ = false;
}

void MenuBot::CampaignSummary(bool won) {
    std::printf("campaign summary: campaign=%d result=%s missions_won=%d of %d game_time=%.1fs levels_cleared=%d "
                "unlocked_mission=%d current_mission=%d dollars=%d cash=%d gold=%d\n",
                playing_, won ? "won" : "lost", missionsWon_, kCampaignMissions, campaignSeconds_,
                SaveStore::GetInt(SavedKeys::LevelsCleared, SavedKeys::LevelsClearedDefault),
                SaveStore::GetInt(SavedKeys::UnlockedMission, SavedKeys::UnlockedMissionDefault),
                SaveStore::GetInt(SavedKeys::CurrentMission, SavedKeys::CurrentMissionDefault),
                SaveStore::GetInt(SavedKeys::Dollars, SavedKeys::DollarsDefault),
                SaveStore::GetInt(SavedKeys::TotalCash, SavedKeys::TotalCashDefault),
                SaveStore::GetInt(SavedKeys::TotalGold, SavedKeys::TotalGoldDefault));
    std::fflush(stdout);
    SetExitCode(won ? 0 : 1);
}

}  // namespace

VORNEK_REFLECT(MenuBot);

void StartMenuBot(World& world, int campaign) {
    Entity* go = world.CreateObject("MenuBot");
    world.KeepAcrossScenes(go);
    instance = go->AddComponent<MenuBot>();
    instance->campaign = campaign;
}

bool MenuBotTakesOver(bool won, int mission, double gameSeconds) {
    return instance && instance->TakeOver(won, mission, gameSeconds);
}

}  // namespace vk::app
