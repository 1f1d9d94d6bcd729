#pragma once
// LockScript: the pin lock's countdown and its report. While the lock screen shows, the
// timer text counts the whole seconds left; when the time passes zero the lock is failed.
// Five open pins (or a shortcut) end it with success. The outcome goes to the door through
// OnPinOverCallBack. Sits on the pin-lock screen's root object, which it hides on failure.
#include "minigames/MiniGameEvent.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Routine.h"

namespace vk {
class Text;
}

class LockScript : public vk::Behaviour {
public:
    using PinLockSystemCallBack = MiniGameEvent::Handler;  ///< Takes the outcome (true = unlocked).

    static inline vk::Ref<LockScript> instance;  ///< The first timer started.

    bool playSounds = true;   ///< Sound switch of the whole pin lock.
    float totalTime = 30.f;   ///< Seconds allowed.
    float time = 0.f;         ///< Seconds left.
    vk::Ref<vk::Text> timer;  ///< "Remaining Time : " and the whole seconds left.
    bool timerStart = false;  ///< The countdown runs.
    bool timeOver = false;    ///< The time ran out.

    static inline MiniGameEvent OnPinOverCallBack;

    /// The report: stops the countdown and tells the subscribers; a failure hides the lock
    /// at once. Once per showing of the lock.
    void PinLockInfo(bool isClear);
    /// Success: the countdown stops, the lock hides 5 s later, the door is told.
    void PinsUnlocked();
    /// PinsUnlocked, saying how the player got there for the trace ("paid" or "video").
    void PinsUnlockedBy(const char* how);

    vk::Routine Unlock();
    /// This showing of the lock has sent its report.
    bool reported() const { return reported_; }

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Report(bool isClear, const char* how);
    bool reported_ = false;  // this showing of the lock has reported
};
