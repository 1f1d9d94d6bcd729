/*
 * Turns the highest unlocked mission number, passed in by MissionSelection, into this entry's
 * look, and hands itself back to that list when pressed.
 */
#include "menus/MissionDetail.h"

#include "menus/MissionSelection.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

VORNEK_REFLECT(MissionDetail,
    FIELD(no), FIELD(bgSprite), FIELD(iconImage), FIELD(lockSprite), FIELD(unlockSprite), FIELD(titleText),
    FIELD(title), FIELD(isLocked), FIELD(missionSelection), METHOD(SetMissionDetail), METHOD(OpenMission));

void MissionDetail::SetMissionDetail(int unlockedMission) {
    // The unlocked mission itself is open: with 3 unlocked, entry 3 opens and entry 4 is locked.
    isLocked = unlockedMission < no;
    if (titleText) titleText->text = isLocked ? "Locked" : title;
    if (iconImage) iconImage->sprite = isLocked ? lockSprite : unlockSprite;
}

void MissionDetail::OpenMission() {
    if (missionSelection) missionSelection->ShowPopUp(this);
}
