#pragma once
// MovingPin: the pick of the pin lock (its object is named "Key"). It sweeps left and right
// under the pins; each tap pushes it up for a short stroke, and a pin it touches springs
// open. The fifth open pin slides the lock away and tells LockScript. Positions are the
// pick's local ones: its parent sits at the lock screen's origin, so the sweep range below
// holds wherever the screen is placed. The screen is the pick's grandparent.
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Routine.h"

namespace vk {
class AudioClip;
class Entity;
class Text;
}  // namespace vk

class MovingPin : public vk::Behaviour {
public:
    static constexpr float SweepLeft = 1.8f, SweepRight = 6.8f, SweepSpeed = 3.f;    ///< x range, units/s
    static constexpr float StrokeLow = -0.8f, StrokeHigh = -0.5f, StrokeSpeed = 1.5f;  ///< y range, units/s
    static constexpr float LockSlideSpeed = 1.5f, PickSlideSpeed = 2.5f;             ///< units/s when unlocked
    static constexpr int PinCount = 5;

    static inline vk::Ref<MovingPin> Instance;  ///< The pick.

    vk::Ref<vk::Entity> Lock;    ///< The lock body that slides away when unlocked.
    vk::Ref<vk::Entity> Player;  ///< The object named "Player", looked up at start.
    std::vector<vk::Ref<vk::Entity>> TipTexts;  ///< First-time tips.
    std::vector<vk::Ref<vk::Entity>> ContinueBtns;
    std::vector<std::shared_ptr<vk::AudioClip>> LockSounds;  ///< [0] each tap and the unlock.
    bool LockChk = false;    ///< Sweeping sideways.
    bool TapChk = false;     ///< A stroke is under way.
    bool RChk = false;       ///< Sweeping right (else left).
    bool UChk = false;       ///< The stroke rises (else falls).
    bool UnlockChk = false;  ///< All pins open: the unlock slide runs.
    int KeysNo = 0;          ///< Pins open so far.
    vk::Ref<vk::Text> Msg;   ///< Message line of the pay shortcut.

    /// The tap control: starts a stroke unless one is under way (or the lock is opening).
    void Tap();
    /// Called by a pin when it opens.
    void KeyCount();
    void WatchVideo();
    void EnoughCash();

    vk::Routine Unlocked();

    void Start() override;
    void Update() override;

private:
    void PlayLockSound();
    void Shortcut(const char* how);
};
