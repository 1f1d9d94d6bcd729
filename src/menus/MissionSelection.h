#pragma once
// MissionSelection: the second campaign's mission list. At start it reads which missions are
// open and sets up every entry; pressing an entry flies a pop-up from the entry to the
// pop-up's own place while it grows from nothing; the pop-up's play button stores the
// mission and opens the loading screen. Needs MainMenuController in the scene.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Image.h"  // Required for: the record's reflection list [Used in MissionPopUp]
#include "platform/ui/Text.h"

class MissionDetail;

class MissionSelection : public vk::Behaviour {
public:
    struct MissionPopUp {
        vk::Ref<vk::Entity> PopUp;
        vk::Ref<vk::Text> titleText;
        vk::Ref<vk::Image> bgImage;
        vk::Ref<vk::Entity> playButton;
        float speed = 1.f;            ///< The pop-up takes 1 / speed seconds to open.
        vk::Vec3 startPosition;       ///< World position it grows from: the entry that opened it.
        vk::Vec3 endPosition;         ///< Its own world position, taken at start.
        vk::Vec3 startScale;
        VORNEK_RECORD_IN_CLASS(MissionPopUp, FIELD(PopUp), FIELD(titleText), FIELD(bgImage), FIELD(playButton),
                               FIELD(speed), FIELD(startPosition), FIELD(endPosition), FIELD(startScale))
    };

    std::vector<vk::Ref<MissionDetail>> missions;  ///< Empty entries are skipped.
    MissionPopUp missionPopUp;
    int currentMission = 0;
    int unlockedMission = 0;
    float lerpTime = 0.f;

    void ShowPopUp(MissionDetail* detail);
    void OnPlayButtonClick();
    void PlayPopUpAnimation();

    void Start() override;

private:
    vk::Routine PopUpAnimation();
};
