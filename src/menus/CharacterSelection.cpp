/*
 * Switches character figures on and off, saves the player's choice and runs the timed start of a
 * mission. Browsing and picking are saved under separate keys. LoadGame starts two independent
 * timers, one that hides the loading screen and a later one that calls LoadingGame, which goes
 * through StartMission so that a derived panel can change the scene.
 */
#include "menus/CharacterSelection.h"

#include "core/SavedKeys.h"
#include "menus/MenuController.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "services/AdsManager.h"

using vk::SaveStore;

VORNEK_REFLECT(CharacterSelection,
    FIELD(Characters), FIELD(selectionIndex), FIELD(LoadingScreen), METHOD(SelectCharceter), METHOD(NextCharacter),
    METHOD(PriviousCharacter), METHOD(LoadGame), METHOD(LoadingGame));

// Saves figure 0 as the choice too, replacing an index saved earlier.
void CharacterSelection::Start() { SelectCharceter(0); }

// An index outside the list hides all the figures, since none matches it.
void CharacterSelection::ShowOnly(int index) {
    for (int i = 0; i < int(Characters.size()); ++i)
        if (auto& c = Characters[std::size_t(i)]) c->SetActive(i == index);
}

void CharacterSelection::SelectCharceter(int index) {
    ShowOnly(index);
    SaveStore::SetInt(SavedKeys::SelectChracter, index);
    vk::World::Current().Trace("character_selected", vk::Value::Object({{"index", index}}));
}

void CharacterSelection::NextCharacter() {
    int count = int(Characters.size());
    if (count == 0) return;
    // The remainder keeps a selectionIndex beyond the end of the list within bounds.
    if (auto& c = Characters[std::size_t(selectionIndex % count)]) c->SetActive(false);
    // Wraps at the end: with 3 figures, index 2 goes to (2 + 1) % 3 = 0.
    selectionIndex = (selectionIndex + 1) % count;
    if (auto& c = Characters[std::size_t(selectionIndex)]) c->SetActive(true);
    SaveStore::SetInt(SavedKeys::SelectionIndex, selectionIndex);
}

void CharacterSelection::PriviousCharacter() {
    int count = int(Characters.size());
    if (count == 0) return;
    if (auto& c = Characters[std::size_t(selectionIndex % count)]) c->SetActive(false);
    // Wraps at the start: with 3 figures, index 0 gives -1, and adding 3 makes it 2.
    selectionIndex = selectionIndex - 1 < 0 ? selectionIndex - 1 + count : selectionIndex - 1;
    if (auto& c = Characters[std::size_t(selectionIndex)]) c->SetActive(true);
    SaveStore::SetInt(SavedKeys::SelectionIndex, selectionIndex);
}

void CharacterSelection::LoadGame() {
    if (LoadingScreen) LoadingScreen->SetActive(true);
    if (MenuController::Instance && MenuController::Instance->CharacterSelection)
        MenuController::Instance->CharacterSelection->SetActive(false);
    CallLater("LoadingGame", 3.f);
    StartRoutine("ScreenOff", ScreenOff());
}

vk::Routine CharacterSelection::ScreenOff() {
    co_await vk::Seconds(2.f);
    if (LoadingScreen) LoadingScreen->SetActive(false);
}

void CharacterSelection::StartMission(const std::string& scene) {
    // Repeats the hide done by ScreenOff, so the screen is off even if StartMission is reached
    // first.
    if (LoadingScreen) LoadingScreen->SetActive(false);
    vk::Scenes::Load(scene, vk::LoadMode::Single);
}

void CharacterSelection::LoadingGame() {
    StartMission("Gameplay1");
    if (AdsManager::Instance) AdsManager::Instance->ShowIntersitialAd();
}
