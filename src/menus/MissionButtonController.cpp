/*
 * Compares the saved count of cleared levels with a threshold on enable, and locks its button when
 * the count falls short: 19 locks, 20 does not.
 */
#include "menus/MissionButtonController.h"

#include "core/SavedKeys.h"
#include "platform/runtime/Reflection.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"

VORNEK_REFLECT(MissionButtonController, FIELD(lockImage));

void MissionButtonController::OnEnable() {
    // Hidden first, so the early return below leaves no lock showing.
    if (lockImage) lockImage->SetActive(false);
    if (vk::SaveStore::GetInt(SavedKeys::LevelsCleared, SavedKeys::LevelsClearedDefault) >= levelsToOpen) return;
    if (auto* button = GetComponent<vk::Button>()) button->interactable = false;
    if (lockImage) lockImage->SetActive(true);
}
