/*
 * Sets the time scale to zero in Start and back to one in either button; restart does so before
 * asking the game controller, if there is one, to reload.
 */
#include "core/MissionFailed.h"

#include "core/GameController.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

namespace Vornek {

VORNEK_REFLECT(MissionFailed, METHOD(RestartButton), METHOD(HomeButton));

void MissionFailed::Start() { vk::Time::timeScale = 0.f; }

void MissionFailed::RestartButton() {
    vk::Time::timeScale = 1.f;
    if (GameController* gc = GameController::Instance()) gc->OnLoadLevelAditive();
}

void MissionFailed::HomeButton() { vk::Time::timeScale = 1.f; }

}  // namespace Vornek
