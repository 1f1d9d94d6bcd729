// TweenSystem: advances tweens once a frame from a hidden driver behaviour, applies eased
// values to their targets and runs on-complete calls. Callbacks may start or cancel tweens:
// new ones join the list (and wait for the next frame), cancelled ones are only marked dead,
// so the pass never sees the list change under it.
#include "platform/tween/TweenSystem.h"

#include <cmath>

#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/tween/TweenAnchored.h"

namespace vk {
namespace {

// Frame times add up in float steps: a 0.5 s tween is over after 30 frames of 1/60 s even if
// their sum falls a hair short.
constexpr double kTimeEpsilon = 1e-5;

// The hidden behaviour that gives the system its per-frame call. It looks the system up each
// frame instead of holding it, so it outlives nothing it points to.
class TweenDriver : public Behaviour {
public:
    void Update() override {
        if (World* w = World::TryCurrent())
            if (auto* sys = w->service<TweenSystem>()) sys->Tick();
    }
};

}  // namespace

std::uint64_t TweenSystem::Add(TweenState tween) {
    EnsureDriver();
    auto t = std::make_unique<TweenState>(std::move(tween));
    t->id = nextId_++;
    t->createdFrame = Time::frameCount;
    byId_[t->id] = t.get();
    tweens_.push_back(std::move(t));
    return tweens_.back()->id;
}

void TweenSystem::EnsureDriver() {
    if (driver_) return;
    // Made straight in the kept scene: a tween started before any scene exists must not
    // conjure one up.
    World& w = World::Current();
    Entity* go = w.CreateObject("Tween driver", w.dontDestroyScene());
    go->AddComponent<TweenDriver>();
    driver_ = Ref<Entity>(go);
}

TweenSystem::TweenState* TweenSystem::Find(std::uint64_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() || it->second->dead ? nullptr : it->second;
}

void TweenSystem::Cancel(std::uint64_t id) {
    if (TweenState* t = Find(id)) t->dead = true;
}

void TweenSystem::Cancel(const Transform* target) {
    if (!target) return;
    for (auto& t : tweens_)
        if (t->target.raw() == target) t->dead = true;
}

void TweenSystem::CancelAll() {
    for (auto& t : tweens_) t->dead = true;
}

bool TweenSystem::IsTweening(const Transform* target) const {
    if (!target) return false;
    for (auto& t : tweens_)
        if (!t->dead && t->target.get() == target) return true;
    return false;
}

int TweenSystem::Count() const {
    int n = 0;
    for (auto& t : tweens_) n += t->dead ? 0 : 1;
    return n;
}

void TweenSystem::Tick() {
    if (ticking_) return;  // an on-complete call that steps the world must not re-enter
    ticking_ = true;
    const double scaled = Time::deltaTime, real = Time::unscaledDeltaTime;
    // Index loop over the count at the start: tweens added by callbacks wait for next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenState& t = *tweens_[i];
        if (t.dead || t.createdFrame == Time::frameCount) continue;
        Advance(t, t.ignoreTimeScale ? real : scaled);
    }
    ticking_ = false;
    Compact();
}

void TweenSystem::Begin(TweenState& t) {
    t.started = true;
    Transform* tr = t.target.get();
    switch (t.kind) {
        case Kind::MoveAnchored: { Vec2 a = GetAnchoredPosition(tr); t.from = {a.x, a.y, 0.f}; break; }
        case Kind::MoveLocal: t.from = tr->localPosition(); break;
        case Kind::Move: t.from = tr->position(); break;
        case Kind::ScaleLocal: t.from = tr->localScale(); break;
        case Kind::RotateForward: t.startRotation = tr->localRotation(); t.from = Vec3::zero(); break;
        case Kind::Value: break;  // `from` was given
    }
}

void TweenSystem::ApplyAt(TweenState& t, float legT) {
    // The way back of a ping-pong is the way there played backwards.
    const float p = ::vk::Tween::Evaluate(t.ease, t.forward ? legT : 1.f - legT);
    const Vec3 v = Vec3::LerpUnclamped(t.from, t.to, p);
    Transform* tr = t.target.get();
    switch (t.kind) {
        case Kind::MoveAnchored: SetAnchoredPosition(tr, {v.x, v.y}); break;
        case Kind::MoveLocal: tr->SetLocalPosition(v); break;
        case Kind::Move: tr->SetPosition(v); break;
        case Kind::ScaleLocal: tr->SetLocalScale(v); break;
        case Kind::RotateForward: tr->SetLocalRotation(t.startRotation * Quat::AngleAxis(v.x, Vec3::forward())); break;
        case Kind::Value: if (t.onValue) t.onValue(v.x); break;
    }
}

void TweenSystem::Advance(TweenState& t, double dt) {
    if (t.kind != Kind::Value && !t.target) { t.dead = true; return; }  // its object is gone
    if (!t.started) {
        t.delay -= float(dt);
        if (t.delay > kTimeEpsilon) return;
        dt = std::max(0.0, double(-t.delay));  // the part of the frame after the delay ran out
        Begin(t);
    }
    t.elapsed += dt;
    bool finished = false;
    const double d = t.duration;
    // A zero-length tween ends at once (a looping one too: it would otherwise loop forever
    // within one frame); ping-pong ends back at the start.
    if (d <= kTimeEpsilon) {
        if (t.loop == LoopType::pingPong) t.forward = false;
        finished = true;
    }
    while (!finished && t.elapsed >= d - kTimeEpsilon) {
        if (t.loop == LoopType::once) {
            finished = true;
        } else if (t.loop == LoopType::clamp) {
            if (t.loopsLeft > 0 && --t.loopsLeft == 0) finished = true;
            else t.elapsed = std::max(0.0, t.elapsed - d);
        } else if (t.forward) {
            t.forward = false;
            t.elapsed = std::max(0.0, t.elapsed - d);
        } else {
            if (t.loopsLeft > 0 && --t.loopsLeft == 0) finished = true;
            else { t.forward = true; t.elapsed = std::max(0.0, t.elapsed - d); }
        }
    }
    if (finished) {
        ApplyAt(t, 1.f);
        t.dead = true;
        if (t.onComplete) {
            auto done = std::move(t.onComplete);  // the call may add tweens; `t` stays valid (heap)
            done();
        }
        return;
    }
    ApplyAt(t, float(t.elapsed / d));
}

void TweenSystem::Compact() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < tweens_.size(); ++r) {
        if (tweens_[r]->dead) { byId_.erase(tweens_[r]->id); continue; }
        if (w != r) tweens_[w] = std::move(tweens_[r]);
        ++w;
    }
    tweens_.resize(w);
}

}  // namespace vk
