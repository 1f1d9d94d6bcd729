/*
 * Start hands the wait to a routine, which loads the menu scene once its two seconds are up.
 */
#include "menus/SplashScreen.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Scene.h"

VORNEK_REFLECT(SplashScreen);

void SplashScreen::Start() { StartRoutine("ShowThenLoadMenu", ShowThenLoadMenu()); }

vk::Routine SplashScreen::ShowThenLoadMenu() {
    co_await vk::Seconds(2.f);
    vk::Scenes::Load("Main Menu", vk::LoadMode::Single);
}
