#pragma once
// Tweens: move, scale or spin a transform (or drive any float) to a target over a time with an
// easing curve. Menus and HUD pieces call the static Tween API; the world's TweenSystem
// advances every tween once a frame in game time (so they stand still at time scale 0,
// unless set to ignore it).
//
//     Tween::ScaleLocal(currencyParent, Vec3::one(), 0.2f).SetEase(EaseType::easeOutBack);
//     Tween::MoveAnchored(page, target, 0.25f).SetOnComplete([this] { ... });
#include <cstdint>
#include <functional>

#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class Transform;

/// Easing curves, plus three loop choices (35–37) that scene data may store in an easing
/// field. The numbers are fixed — content stores them — so new curves go at the end.
enum class EaseType : int {
    notUsed = 0,  ///< "Use Tween::defaultEase".
    linear = 1,
    easeOutQuad = 2, easeInQuad = 3, easeInOutQuad = 4,
    easeInCubic = 5, easeOutCubic = 6, easeInOutCubic = 7,
    easeInQuart = 8, easeOutQuart = 9, easeInOutQuart = 10,
    easeInQuint = 11, easeOutQuint = 12, easeInOutQuint = 13,
    easeInSine = 14, easeOutSine = 15, easeInOutSine = 16,
    easeInExpo = 17, easeOutExpo = 18, easeInOutExpo = 19,
    easeInCirc = 20, easeOutCirc = 21, easeInOutCirc = 22,
    easeInBounce = 23, easeOutBounce = 24, easeInOutBounce = 25,
    easeInBack = 26,    ///< Pulls back below the start before going to the target.
    easeOutBack = 27,   ///< Overshoots the target, then settles on it.
    easeInOutBack = 28,
    easeInElastic = 29, easeOutElastic = 30, easeInOutElastic = 31,
    spring = 32,        ///< Overshoots and wobbles onto the target.
    shake = 33,         ///< Shakes around the start and ends there (the target sets the strength).
    punch = 34,         ///< Swings out to the target and back, ending at the start.
    once = 35,          ///< Linear, played once.
    clamp = 36,         ///< Linear, starting over from the beginning forever.
    pingPong = 37,      ///< Linear, to the target and back forever.
};
VORNEK_ENUM(EaseType, notUsed, linear, easeOutQuad, easeInQuad, easeInOutQuad, easeInCubic, easeOutCubic,
            easeInOutCubic, easeInQuart, easeOutQuart, easeInOutQuart, easeInQuint, easeOutQuint, easeInOutQuint,
            easeInSine, easeOutSine, easeInOutSine, easeInExpo, easeOutExpo, easeInOutExpo, easeInCirc, easeOutCirc,
            easeInOutCirc, easeInBounce, easeOutBounce, easeInOutBounce, easeInBack, easeOutBack, easeInOutBack,
            easeInElastic, easeOutElastic, easeInOutElastic, spring, shake, punch, once, clamp, pingPong)

/// What a tween does when it reaches its end.
enum class LoopType {
    once,      ///< Stops at the target.
    clamp,     ///< Jumps back to the start and plays again.
    pingPong,  ///< Plays back to the start, then forward again.
};
VORNEK_ENUM(LoopType, once, clamp, pingPong)

/// A running tween, by id. Copyable; every setter is chainable and does nothing once the
/// tween has finished or been cancelled. Setters apply from the next frame on; those that
/// shape the start (SetDelay) only matter before the tween has begun.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : id_(id) {}

    /// 0 for "no tween" (a request that was refused).
    std::uint64_t id() const { return id_; }
    /// The tween is still waiting on its delay or running.
    bool isActive() const;

    TweenHandle& SetEase(EaseType ease);
    /// Game seconds (or real seconds with SetIgnoreTimeScale) before it starts; the start
    /// value is taken when the delay is over.
    TweenHandle& SetDelay(float seconds);
    /// To the target and back `roundTrips` times, ending at the start; -1 (or 0) loops forever.
    TweenHandle& SetLoopPingPong(int roundTrips = -1);
    /// Start → target `loops` times, ending at the target; -1 (or 0) loops forever.
    TweenHandle& SetLoopClamp(int loops = -1);
    TweenHandle& SetLoopOnce();
    /// Called once, after the final value is applied (not on Cancel, not when the target is gone).
    TweenHandle& SetOnComplete(std::function<void()> onComplete);
    /// Runs on real time: keeps moving while the game is paused at time scale 0.
    TweenHandle& SetIgnoreTimeScale(bool ignore = true);
    /// Stops where it is; the on-complete call is not made.
    void Cancel();

private:
    std::uint64_t id_ = 0;
};

struct Tween {
    /// Easing of tweens that do not call SetEase: linear (a constant speed reads as "slide"
    /// and keeps timed menu layouts predictable). Settable; kept across scenes.
    static inline EaseType defaultEase = EaseType::linear;

    /// Moves a UI element's anchored position (a plain transform: its local x, y).
    static TweenHandle MoveAnchored(Transform* t, Vec2 to, float seconds);
    /// As above from a 3-vector (x and y are used; z is kept).
    static TweenHandle MoveAnchored(Transform* t, Vec3 to, float seconds);
    static TweenHandle MoveLocal(Transform* t, Vec3 to, float seconds);
    /// Moves the world position.
    static TweenHandle Move(Transform* t, Vec3 to, float seconds);
    static TweenHandle ScaleLocal(Transform* t, Vec3 to, float seconds);
    /// Spins about the object's own forward (local z) axis by `degrees` in total (negative:
    /// clockwise seen from behind), from the rotation it has when the tween starts.
    static TweenHandle RotateAroundForward(Transform* t, float degrees, float seconds);
    /// Drives any float: `onValue` is called once a frame with the eased value.
    static TweenHandle Value(float from, float to, float seconds, std::function<void(float)> onValue);

    /// Cancels every tween of `t` (they stop where they are, without on-complete calls).
    static void Cancel(Transform* t);
    static void Cancel(TweenHandle handle) { handle.Cancel(); }
    static void Cancel(std::uint64_t id);
    static void CancelAll();
    /// A tween of `t` is waiting or running.
    static bool IsTweening(Transform* t);
    static bool IsTweening(std::uint64_t id);
    /// Tweens waiting or running in the current world.
    static int Count();

    /// The eased progress at t in [0, 1] (clamped): 0 at t = 0 and 1 at t = 1 for every curve
    /// except shake and punch, which return to 0. Back, elastic and spring curves leave [0, 1]
    /// in between.
    static float Evaluate(EaseType ease, float t);
};

}  // namespace vk
