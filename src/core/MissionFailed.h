#pragma once
// MissionFailed: the mission-failed pop-up. Freezes time when first shown; restart reloads
// the mission, home sets time going again (the scene change is bound to the controller).
#include "platform/object/Component.h"

namespace Vornek {

class MissionFailed : public vk::Behaviour {
public:
    void Start() override;
    void RestartButton();
    void HomeButton();
};

}  // namespace Vornek
