/*
 * Loads mission progress, tells each list entry whether it is locked, and runs one pop-up shared
 * by all of them. An entry passes itself to ShowPopUp, which fills the pop-up and makes it grow
 * from the entry to its resting place. Play then saves the mission shown and asks the main menu
 * for its loading screen.
 */
#include "menus/MissionSelection.h"

#include "core/Globals.h"
#include "core/SavedKeys.h"
#include "menus/MainMenuController.h"
#include "menus/MissionDetail.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using vk::SaveStore;

VORNEK_REFLECT(MissionSelection,
    FIELD(missions), FIELD(missionPopUp), FIELD(currentMission), FIELD(unlockedMission), FIELD(lerpTime),
    METHOD(ShowPopUp), METHOD(OnPlayButtonClick), METHOD(PlayPopUpAnimation));

void MissionSelection::Start() {
    currentMission = SaveStore::GetInt(SavedKeys::CurrentMission, SavedKeys::CurrentMissionDefault);
    unlockedMission = SaveStore::GetInt(SavedKeys::UnlockedMission, SavedKeys::UnlockedMissionDefault);
    for (auto& m : missions)
        if (m) m->SetMissionDetail(unlockedMission);
    // Recorded before the first flight moves the pop-up, since this is the place every later
    // flight ends at.
    if (missionPopUp.PopUp) missionPopUp.endPosition = missionPopUp.PopUp->transform()->position();
}

void MissionSelection::ShowPopUp(MissionDetail* detail) {
    if (!detail) return;
    MissionPopUp& p = missionPopUp;
    currentMission = detail->no;
    // A locked mission still opens the pop-up, but without a play button.
    if (p.playButton) p.playButton->SetActive(!detail->isLocked);
    if (p.titleText) p.titleText->text = detail->isLocked ? "LOCKED" : "MISSION :" + std::to_string(detail->no);
    if (p.PopUp) p.PopUp->SetActive(true);
    if (p.bgImage) p.bgImage->sprite = detail->bgSprite;
    p.startScale = vk::Vec3::zero();
    p.startPosition = detail->transform()->position();
    // Reset here because PlayPopUpAnimation does not rewind: called alone, it goes on from the
    // current progress.
    lerpTime = 0.f;
    PlayPopUpAnimation();
}

void MissionSelection::PlayPopUpAnimation() { RestartRoutine("PopUpAnimation", PopUpAnimation()); }

vk::Routine MissionSelection::PopUpAnimation() {
    for (;;) {
        MissionPopUp& p = missionPopUp;
        if (!p.PopUp) co_return;
        // `speed` is flights per second: at 2 the pop-up arrives in half a second. Progress may
        // pass 1, so it is clamped before use.
        lerpTime += vk::Time::deltaTime * p.speed;
        float t = vk::math::Clamp01(lerpTime);
        vk::Transform* pop = p.PopUp->transform();
        pop->SetPosition(vk::Vec3::Lerp(p.startPosition, p.endPosition, t));
        pop->SetLocalScale(vk::Vec3::Lerp(p.startScale, vk::Vec3::one(), t));
        // At t = 1 it stands on its place (up to the rounding of the parents' transforms).
        bool arrived = lerpTime >= 1.f || (pop->position() - p.endPosition).lengthSquared() < 1e-8f;
        co_await vk::NextFrame();
        if (arrived) co_return;
    }
}

void MissionSelection::OnPlayButtonClick() {
    SaveStore::SetInt(SavedKeys::CurrentMission, currentMission);
    // The mission played is the one on the pop-up, not whichever level was selected last.
    Globals::currentLevelNumber = currentMission;
    // Both writes come first, so the chosen mission is already in place when screen 4, loading,
    // opens.
    if (MainMenuController* menu = MainMenuController::Instance()) menu->OpenScreen(4);
}
