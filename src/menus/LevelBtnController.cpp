/*
 * Hides the button's three extra objects, then compares its level with the saved count of cleared
 * levels and locks it if needed.
 */
#include "menus/LevelBtnController.h"

#include "core/SavedKeys.h"
#include "platform/runtime/Reflection.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"

VORNEK_REFLECT(LevelBtnController, FIELD(levelNumber), FIELD(selectedCircle), FIELD(lockImage), FIELD(nextBtn));

void LevelBtnController::OnEnable() {
    for (auto* e : {lockImage.get(), nextBtn.get(), selectedCircle.get()})
        if (e) e->SetActive(false);
    int cleared = vk::SaveStore::GetInt(SavedKeys::LevelsCleared, SavedKeys::LevelsClearedDefault);
    // An open button is left as the designer made it.
    if (IsOpen(levelNumber, cleared)) return;
    // With 2 levels cleared, level 3 returned above (2 + 1 >= 3), while level 4 gets here.
    if (auto* button = GetComponent<vk::Button>()) button->interactable = false;
    if (lockImage) lockImage->SetActive(true);
}
