/*
 * Times one showing of the pin lock and sends its result. OnEnable rearms the countdown, Update
 * runs it down, and both timeout and success end in Report, where reported_ lets only the first
 * outcome through.
 */
#include "minigames/LockScript.h"

#include <cmath>
#include <string>

#include "minigames/MiniGameContract.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Text.h"

VORNEK_REFLECT(LockScript,
    FIELD(playSounds), FIELD(totalTime), FIELD(time), FIELD(timer), FIELD(timerStart), FIELD(timeOver),
    METHOD(PinLockInfo), METHOD(PinsUnlocked), METHOD(Unlock));

namespace {
constexpr const char* kKind = "pinLock";
}

void LockScript::Start() {
    time = totalTime;
    if (!instance) instance = this;
}

void LockScript::OnEnable() {
    reported_ = false;
    timeOver = false;
    timerStart = true;
    time = totalTime;
}

void LockScript::Update() {
    if (!timerStart) return;
    time -= vk::Time::deltaTime;
    // Truncated toward zero: the last second reads 0.
    if (timer) timer->text = "Remaining Time : " + std::to_string(int(std::trunc(time)));
    if (time < 0.f) {
        timeOver = true;
        PinLockInfo(false);
    }
}

void LockScript::PinLockInfo(bool isClear) { Report(isClear, MiniGame::Played); }

void LockScript::Report(bool isClear, const char* how) {
    // Stopped ahead of the repeat check, so even a call that sends no report halts the countdown.
    timerStart = false;
    if (reported_) return;  // one report per opening
    reported_ = true;
    MiniGame::TraceResult(kKind, isClear, how);
    OnPinOverCallBack.Fire(isClear);
    if (!isClear) entity()->SetActive(false);
}

void LockScript::PinsUnlocked() { PinsUnlockedBy(MiniGame::Played); }

void LockScript::PinsUnlockedBy(const char* how) {
    timerStart = false;
    if (reported_) return;
    // Started only after the reported_ test, so a repeated success cannot start a second delayed
    // hide. Report leaves the screen up on success, and this routine is what hides it.
    StartRoutine("Unlock", Unlock());
    Report(true, how);
}

vk::Routine LockScript::Unlock() {
    co_await vk::Seconds(5.f);
    entity()->SetActive(false);
}
