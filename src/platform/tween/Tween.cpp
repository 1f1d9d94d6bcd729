// Tween: the static API and chainable handle over the world's TweenSystem, and the easing
// curves. Curve formulas are the standard ones (t in [0, 1] → progress); the back curves use
// the customary overshoot of 1.70158 (about 10 %).
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/tween/TweenSystem.h"

namespace vk {
namespace {

using State = TweenSystem::TweenState;

// Null only when there is no current world. The calls that start tweens use this one; lookups and
// cancels go through ExistingSystem, where a missing service also counts as nothing to do.
TweenSystem* System() {
    World* w = World::TryCurrent();
    return w ? &w->ServiceOf<TweenSystem>() : nullptr;
}
TweenSystem* ExistingSystem() {
    World* w = World::TryCurrent();
    return w ? w->service<TweenSystem>() : nullptr;
}

// Setters look the state up by id on each call instead of keeping a pointer, so a handle whose
// tween is gone finds null and its calls do nothing. Id 0 means no tween.
State* Live(std::uint64_t id) {
    TweenSystem* s = ExistingSystem();
    return s && id ? s->Find(id) : nullptr;
}

// NaN, infinite and negative times all become 0, so no bad duration or delay enters a state.
float NonNegativeSeconds(float s) { return std::isfinite(s) && s > 0.f ? s : 0.f; }

// Shared start of the transform tweens. It sets the target value but no start value, unlike
// Tween::Value. A null transform is logged under the caller's name in `what`; a missing world
// gives an empty handle without a log line.
TweenHandle Start(const char* what, TweenSystem::Kind kind, Transform* t, Vec3 to, float seconds) {
    if (!t) {
        Log::Error(std::string("TWEEN: Tween::") + what + " was given no transform; nothing moves");
        return {};
    }
    TweenSystem* sys = System();
    if (!sys) return {};
    State s;
    s.kind = kind;
    s.target = Ref<Transform>(t);
    s.to = to;
    s.duration = NonNegativeSeconds(seconds);
    // Copied at the start: a later change of defaultEase does not reach this tween, unless the
    // copied value is notUsed, which Evaluate resolves on each call.
    s.ease = Tween::defaultEase;
    return TweenHandle(sys->Add(std::move(s)));
}

constexpr float kPi = math::PI;
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, each shifted to its own low point. For t = 0.5 the second
// applies: 0.5 - 1.5/2.75 is about -0.0455, and 7.5625 times its square plus 0.75 gives 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

// The input is clamped to [0, 1], with NaN and infinity taken as the end, but the result is not:
// back, elastic and spring curves leave that range, and shake and punch end at 0 instead of 1.
float Tween::Evaluate(EaseType ease, float t) {
    t = math::Clamp01(std::isfinite(t) ? t : 1.f);
    if (ease == EaseType::notUsed) ease = defaultEase == EaseType::notUsed ? EaseType::linear : defaultEase;
    const float u = 1.f - t;
    switch (ease) {
        case EaseType::notUsed:
        // The loop values are plain linear here; the looping itself is set on the state by
        // TweenHandle::SetEase.
        case EaseType::linear:
        case EaseType::once:
        case EaseType::clamp:
        case EaseType::pingPong: return t;
        case EaseType::easeInQuad: return t * t;
        case EaseType::easeOutQuad: return 1.f - u * u;
        // In the in-out power curves the factor makes both halves meet at 0.5: here 2 * 0.5², for
        // quint 16 * 0.5⁵.
        case EaseType::easeInOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * u * u;
        case EaseType::easeInCubic: return t * t * t;
        case EaseType::easeOutCubic: return 1.f - u * u * u;
        case EaseType::easeInOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
        case EaseType::easeInQuart: return t * t * t * t;
        case EaseType::easeOutQuart: return 1.f - u * u * u * u;
        case EaseType::easeInOutQuart: return t < 0.5f ? 8.f * t * t * t * t : 1.f - 8.f * u * u * u * u;
        case EaseType::easeInQuint: return t * t * t * t * t;
        case EaseType::easeOutQuint: return 1.f - u * u * u * u * u;
        case EaseType::easeInOutQuint: return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - 16.f * u * u * u * u * u;
        case EaseType::easeInSine: return 1.f - std::cos(t * kPi / 2.f);
        case EaseType::easeOutSine: return std::sin(t * kPi / 2.f);
        case EaseType::easeInOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
        // Exponential and elastic curves only approach their ends: pin them exactly.
        case EaseType::easeInExpo: return t <= 0.f ? 0.f : (t >= 1.f ? 1.f : std::pow(2.f, 10.f * t - 10.f));
        case EaseType::easeOutExpo: return t >= 1.f ? 1.f : (t <= 0.f ? 0.f : 1.f - std::pow(2.f, -10.f * t));
        case EaseType::easeInOutExpo:
            if (t <= 0.f || t >= 1.f) return t;
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
        // Clamping t beforehand keeps the square root's argument from going negative.
        case EaseType::easeInCirc: return 1.f - std::sqrt(1.f - t * t);
        case EaseType::easeOutCirc: return std::sqrt(1.f - u * u);
        case EaseType::easeInOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f : (std::sqrt(1.f - 4.f * u * u) + 1.f) / 2.f;
        // An ease-in is the ease-out mirrored in both time and value: 1 - out(1 - t).
        case EaseType::easeInBounce: return 1.f - OutBounce(u);
        case EaseType::easeOutBounce: return OutBounce(t);
        // Each half runs a whole bounce at double speed and half height. At t = 0.25 this is (1 -
        // OutBounce(0.5)) / 2, about 0.117.
        case EaseType::easeInOutBounce: return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
        // Dips to about -0.1 near t = 0.42 before rising to 1.
        case EaseType::easeInBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
        case EaseType::easeOutBack: return 1.f - ((kBack + 1.f) * u * u * u - kBack * u * u);
        case EaseType::easeInOutBack: {
            // Each half is scaled by 1/2, which would shrink the overshoot too; the larger
            // constant keeps it at about 0.1.
            constexpr float c = kBack * 1.525f;
            if (t < 0.5f) { const float x = 2.f * t; return x * x * ((c + 1.f) * x - c) / 2.f; }
            const float x = 2.f * t - 2.f;
            return (x * x * ((c + 1.f) * x + c) + 2.f) / 2.f;
        }
        case EaseType::easeInElastic:
            if (t <= 0.f || t >= 1.f) return t;
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * (2.f * kPi / 3.f));
        case EaseType::easeOutElastic:
            if (t <= 0.f || t >= 1.f) return t;
            return std::pow(2.f, -10.f * t) * std::sin((10.f * t - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
        case EaseType::easeInOutElastic: {
            if (t <= 0.f || t >= 1.f) return t;
            constexpr float c = 2.f * kPi / 4.5f;
            // At t = 0.5 the sine is -1, so both branches below give 0.5 and the curve has no
            // jump.
            const float s = std::sin((20.f * t - 11.125f) * c);
            return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * s) / 2.f : std::pow(2.f, -20.f * t + 10.f) * s / 2.f + 1.f;
        }
        case EaseType::spring:
            // A sine whose frequency rises while a (1 - t) envelope damps it, riding on t.
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(u, 2.2f) + t) * (1.f + 1.2f * u);
        // Four full swings that fade out. It starts and ends at 0, so as progress it leads back to
        // the start value.
        case EaseType::shake:
            return std::sin(8.f * kPi * t) * u * u;
        case EaseType::punch:
            // Three half-swings damped by (1 - t)²; the factor makes the first swing reach 1.
            return 1.3955f * std::sin(3.f * kPi * t) * u * u;
    }
    // Reached only by a value that no case lists; it is treated as linear.
    return t;
}

// ---- handle ---------------------------------------------------------------------------------

bool TweenHandle::isActive() const { return Live(id_) != nullptr; }

// An ordinary curve leaves the loop setting alone, so it can be combined with SetLoopPingPong or
// SetLoopClamp in either order. The pingPong and clamp values overwrite a loop count set earlier
// with -1.
TweenHandle& TweenHandle::SetEase(EaseType ease) {
    if (State* s = Live(id_)) {
        // The loop values set a loop with a linear curve, as content that stores them expects.
        switch (ease) {
            case EaseType::pingPong: s->loop = LoopType::pingPong; s->loopsLeft = -1; break;
            case EaseType::clamp: s->loop = LoopType::clamp; s->loopsLeft = -1; break;
            case EaseType::once: s->loop = LoopType::once; break;
            default: break;
        }
        s->ease = ease == EaseType::notUsed ? Tween::defaultEase : ease;
    }
    return *this;
}

// Ignored once the tween has started, so it must be chained before then.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (State* s = Live(id_); s && !s->started) s->delay = NonNegativeSeconds(seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoopPingPong(int roundTrips) {
    // Zero or a negative number is stored as -1, meaning no given count; 3 is stored as 3.
    if (State* s = Live(id_)) { s->loop = LoopType::pingPong; s->loopsLeft = roundTrips > 0 ? roundTrips : -1; }
    return *this;
}

TweenHandle& TweenHandle::SetLoopClamp(int loops) {
    if (State* s = Live(id_)) { s->loop = LoopType::clamp; s->loopsLeft = loops > 0 ? loops : -1; }
    return *this;
}

TweenHandle& TweenHandle::SetLoopOnce() {
    if (State* s = Live(id_)) { s->loop = LoopType::once; s->loopsLeft = -1; }
    return *this;
}

TweenHandle& TweenHandle::SetOnComplete(std::function<void()> onComplete) {
    // Replaces an earlier callback. If the tween is no longer live, the new one is dropped without
    // being called.
    if (State* s = Live(id_)) s->onComplete = std::move(onComplete);
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (State* s = Live(id_)) s->ignoreTimeScale = ignore;
    return *this;
}

void TweenHandle::Cancel() {
    if (TweenSystem* s = ExistingSystem()) s->Cancel(id_);
}

// ---- static API -----------------------------------------------------------------------------

TweenHandle Tween::MoveAnchored(Transform* t, Vec2 to, float seconds) {
    return Start("MoveAnchored", TweenSystem::Kind::MoveAnchored, t, {to.x, to.y, 0.f}, seconds);
}
// The z component is dropped: anchored moves work in two dimensions.
TweenHandle Tween::MoveAnchored(Transform* t, Vec3 to, float seconds) { return MoveAnchored(t, Vec2{to.x, to.y}, seconds); }
TweenHandle Tween::MoveLocal(Transform* t, Vec3 to, float seconds) { return Start("MoveLocal", TweenSystem::Kind::MoveLocal, t, to, seconds); }
TweenHandle Tween::Move(Transform* t, Vec3 to, float seconds) { return Start("Move", TweenSystem::Kind::Move, t, to, seconds); }
TweenHandle Tween::ScaleLocal(Transform* t, Vec3 to, float seconds) { return Start("ScaleLocal", TweenSystem::Kind::ScaleLocal, t, to, seconds); }
TweenHandle Tween::RotateAroundForward(Transform* t, float degrees, float seconds) {
    // The angle travels in the x component of the target vector; y and z stay 0.
    return Start("RotateAroundForward", TweenSystem::Kind::RotateForward, t, {degrees, 0.f, 0.f}, seconds);
}

// Has no target transform. Both ends of the range are given here, in the x components, and
// `onValue` is moved into the state.
TweenHandle Tween::Value(float from, float to, float seconds, std::function<void(float)> onValue) {
    TweenSystem* sys = System();
    if (!sys) return {};
    State s;
    s.kind = TweenSystem::Kind::Value;
    s.from = {from, 0.f, 0.f};
    s.to = {to, 0.f, 0.f};
    s.onValue = std::move(onValue);
    s.duration = NonNegativeSeconds(seconds);
    s.ease = defaultEase;
    return TweenHandle(sys->Add(std::move(s)));
}

void Tween::Cancel(Transform* t) { if (TweenSystem* s = ExistingSystem()) s->Cancel(t); }
void Tween::Cancel(std::uint64_t id) { if (TweenSystem* s = ExistingSystem()) s->Cancel(id); }
void Tween::CancelAll() { if (TweenSystem* s = ExistingSystem()) s->CancelAll(); }
// Without a world or a tween system the queries answer false or 0, and the cancels do nothing.
bool Tween::IsTweening(Transform* t) { TweenSystem* s = ExistingSystem(); return s && s->IsTweening(t); }
bool Tween::IsTweening(std::uint64_t id) { return Live(id) != nullptr; }
int Tween::Count() { TweenSystem* s = ExistingSystem(); return s ? s->Count() : 0; }

}  // namespace vk
