#pragma once
// The first scene's only script: shows the splash for two seconds of game time, then
// replaces it with the main menu.
#include "platform/object/Component.h"

class SplashScreen : public vk::Behaviour {
public:
    void Start() override;

private:
    vk::Routine ShowThenLoadMenu();
};
