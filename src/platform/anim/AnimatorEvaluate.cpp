// One frame of an Animator: per layer, transitions, time, events; then the layers' poses are
// blended onto the bones and the IK passes run. Order within a layer:
//   1. transitions (the current state's exit time is judged on the previous frame's advance),
//   2. time advances for the playing state(s) and the crossfade,
//   3. events crossed by that advance fire, in time order,
//   4. a finished crossfade hands over to its target.
#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"

namespace vk {

namespace {
// A huge frame step over a tiny looping clip would otherwise fire events without end.
constexpr int kMaxLoopsPerFrame = 1000;
}  // namespace

void Animator::Evaluate(float dt) {
    EnsureBound();
    // Last frame's IK was an overlay on that frame's pose: take it off before anything else.
    for (auto& [t, q] : ikRestore_)
        if (t) t->SetLocalRotation(q);
    ikRestore_.clear();
    if (!bound_ || Gone()) return;
    auto keep = bound_;  // an event may swap the controller: keep this one alive for the pass
    int generation = generation_;
    float d = std::isfinite(dt) && std::isfinite(speed) ? std::max(dt * speed, 0.f) : 0.f;
    for (int l = 0; l < int(layers_.size()); ++l) {
        StepLayer(l, d);
        if (generation != generation_ || Gone()) return;
    }
    BuildPose();
    ApplyPose();
    for (int l = 0; l < int(layers_.size()); ++l) {
        if (!bound_->layers()[l].ikPass) continue;
        RunIKPass(l);
        if (generation != generation_ || Gone()) return;
    }
}

// ---- state machine ----------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[c.parameter];
        bool isInt = bound_->parameters()[c.parameter].type == AnimParamType::Int;
        float n = isInt ? float(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = n > c.threshold; break;
            case AnimatorConditionMode::Less: ok = n < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v.i == int(std::lround(c.threshold)); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != int(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TryTransitions(int layer) {
    const AnimatorLayer& def = bound_->layers()[layer];
    LayerRun& run = layers_[layer];
    const Playing& cur = run.current;
    const AnimatorState& state = def.states[cur.state];
    auto exitReached = [&](const AnimatorTransition& t) {
        if (!t.hasExitTime) return true;
        if (!state.loop || t.exitTime >= 1.f) return cur.time >= t.exitTime;
        // A looping state offers a sub-1 exit point once per loop: on the frame that passes it.
        if (cur.entered) return false;
        return std::floor(cur.time - t.exitTime) > std::floor(cur.prevTime - t.exitTime);
    };
    // "Any" transitions first, then the current state's own, each in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : def.transitions) {
            if (pass == 0 ? t.from != -1 : t.from != cur.state) continue;
            if (pass == 0 && t.to == cur.state && !t.canTransitionToSelf) continue;
            if (!exitReached(t) || !ConditionsHold(t)) continue;
            // Triggers are spent by the transition that used them, and only by it.
            for (const AnimatorCondition& c : t.conditions)
                if (bound_->parameters()[c.parameter].type == AnimParamType::Trigger) params_[c.parameter].b = false;
            StartTransition(layer, t.to, t.duration, t.offset);
            return true;
        }
    }
    return false;
}

void Animator::StartTransition(int layer, int to, float seconds, float offset) {
    LayerRun& run = layers_[layer];
    Playing target{to, offset, offset, true};
    if (!(seconds > 0.f) || run.current.state < 0) {
        run.current = target;
        run.fading = false;
        return;
    }
    if (run.fading) run.current = run.next;  // a crossfade started over a crossfade hands over first
    run.next = target;
    run.fading = true;
    run.fadeElapsed = 0.f;
    run.fadeSeconds = seconds;
}

void Animator::StepLayer(int layer, float dt) {
    LayerRun& run = layers_[layer];
    if (run.current.state < 0) return;
    int generation = generation_;
    if (!run.fading) TryTransitions(layer);

    auto advance = [&](Playing& p) {
        p.prevTime = p.time;
        float len = StateLength(layer, p.state);
        p.time += dt * StateSpeed(layer, p.state) / len;
    };
    // Copies of what to fire: an event may change the layer's state under us.
    Playing cur = run.current;
    advance(run.current);
    Playing curAfter = run.current;
    run.current.entered = false;
    bool fading = run.fading;
    Playing nextAfter;
    if (fading) {
        advance(run.next);
        nextAfter = run.next;
        run.next.entered = false;
        run.fadeElapsed += dt;
    }

    FireEvents(layer, cur.state, curAfter.prevTime, curAfter.time, cur.entered);
    if (generation != generation_ || Gone()) return;
    if (fading) {
        FireEvents(layer, nextAfter.state, nextAfter.prevTime, nextAfter.time, nextAfter.entered);
        if (generation != generation_ || Gone()) return;
    }
    if (run.fading && run.fadeElapsed >= run.fadeSeconds) {
        run.current = run.next;
        run.fading = false;
    }
}

void Animator::FireEvents(int layer, int stateIndex, float from, float to, bool inclusiveStart) {
    // Events mark points of forward play: a state running backwards (negative speed) fires none.
    const AnimatorState& s = bound_->layers()[layer].states[stateIndex];
    if (s.events.empty() || to < from || (to == from && !inclusiveStart)) return;
    auto inRange = [&](float t) { return (inclusiveStart ? t >= from : t > from) && t <= to; };
    int generation = generation_;
    if (!s.loop) {
        for (const auto& e : s.events) {
            if (!inRange(e.time)) continue;
            SendEvent(layer, stateIndex, e);
            if (generation != generation_ || Gone()) return;
        }
        return;
    }
    long first = long(std::floor(from)), last = long(std::floor(to));
    if (last - first > kMaxLoopsPerFrame) {
        LogOnce("loops:" + s.name, [&] { return Where() + ": state \"" + s.name + "\" looped more than " + std::to_string(kMaxLoopsPerFrame) +
                                       " times in one frame; only the last loops' events fire"; });
        first = last - kMaxLoopsPerFrame;
    }
    for (long k = first; k <= last; ++k)
        for (const auto& e : s.events) {
            if (!inRange(float(k) + e.time)) continue;
            SendEvent(layer, stateIndex, e);
            if (generation != generation_ || Gone()) return;
        }
}

void Animator::SendEvent(int layer, int stateIndex, const AnimationEventInfo& e) {
    const std::string& stateName = bound_->layers()[layer].states[stateIndex].name;
    // Copy: an operation may add components.
    std::vector<Component*> targets;
    for (auto& c : entity()->components()) targets.push_back(c.get());
    bool received = false;
    for (Component* c : targets) {
        const TypeInfo* t = c->typeInfo();
        const MethodInfo* m = t && !c->IsDestroyRequested() ? t->FindMethod(e.function) : nullptr;
        if (!m) continue;
        received = true;
        std::string why;
        if (m->isRoutine) {
            auto* b = dynamic_cast<Behaviour*>(c);
            if (b && b->entity()->activeInHierarchy()) b->StartRoutine(e.function, m->start(c, e.arg));
        } else if (!Reflection::Call(c, e.function, e.arg, &why)) {
            LogOnce("eventarg:" + e.function, [&] { return Where() + ": event \"" + e.function + "\" of state \"" + stateName + "\": " + why; });
        }
    }
    if (!received)
        LogOnce("event:" + e.function, [&] { return Where() + ": event \"" + e.function + "\" of state \"" + stateName +
                                           "\" has no receiver: no behaviour on " + entity()->name + " has an operation " + e.function; });
}

// ---- poses --------------------------------------------------------------------------------

void Animator::SampleState(int layer, const Playing& p, Pose& out) const {
    out.ClearWeights(bones_.size());
    if (p.state < 0) return;
    const AnimatorState& s = bound_->layers()[layer].states[p.state];
    if (s.clip < 0) return;
    const AnimationClip& clip = bound_->clips()[s.clip];
    float f = s.loop ? p.time - std::floor(p.time) : math::Clamp01(p.time);
    float t = f * clip.length;
    for (const BoneTrack& track : clip.tracks) {
        int i = track.slot;
        if (!track.position.empty()) { out.position[i] = track.position.Evaluate(t, track.interpolation); out.wPosition[i] = 1.f; }
        if (!track.rotation.empty()) { out.rotation[i] = track.rotation.EvaluateRotation(t, track.interpolation); out.wRotation[i] = 1.f; }
        if (!track.scale.empty()) { out.scale[i] = track.scale.Evaluate(t, track.interpolation); out.wScale[i] = 1.f; }
    }
}

namespace {

/// Blends channel values of `b` over `a` by `w`, keeping track of how much of the channel is
/// covered at all: a channel only one side animates fades in (or out) against what lies below.
template <class V, class Mix>
void MixChannel(V& av, float& aw, const V& bv, float bw, float w, Mix mix) {
    float total = aw * (1.f - w) + bw * w;
    if (total <= 0.f) { aw = 0.f; return; }
    float f = bw * w / total;
    if (f >= 1.f) av = bv;
    else if (f > 0.f) av = mix(av, bv, f);
    aw = total;
}

Vec3 LerpV(const Vec3& a, const Vec3& b, float t) { return Vec3::LerpUnclamped(a, b, t); }
Quat SlerpQ(const Quat& a, const Quat& b, float t) { return Quat::Slerp(a, b, t); }

}  // namespace

void Animator::BuildPose() {
    const std::size_t n = bones_.size();
    for (std::size_t i = 0; i < n; ++i) {
        pose_.position[i] = bindPosition_[i];
        pose_.rotation[i] = bindRotation_[i];
        pose_.scale[i] = bindScale_[i];
    }
    for (int l = 0; l < int(layers_.size()); ++l) {
        const LayerRun& run = layers_[l];
        float lw = l == 0 ? 1.f : run.weight;
        if (lw <= 0.f || run.current.state < 0) continue;
        if (run.fading) {
            SampleState(l, run.current, layerPose_);
            SampleState(l, run.next, toPose_);
            float w = run.fadeSeconds > 0.f ? math::Clamp01(run.fadeElapsed / run.fadeSeconds) : 1.f;
            for (std::size_t i = 0; i < n; ++i) {
                MixChannel(layerPose_.position[i], layerPose_.wPosition[i], toPose_.position[i], toPose_.wPosition[i], w, LerpV);
                MixChannel(layerPose_.rotation[i], layerPose_.wRotation[i], toPose_.rotation[i], toPose_.wRotation[i], w, SlerpQ);
                MixChannel(layerPose_.scale[i], layerPose_.wScale[i], toPose_.scale[i], toPose_.wScale[i], w, LerpV);
            }
        } else {
            SampleState(l, run.current, layerPose_);
        }
        // Override blending: the layer replaces what lies below by its weight, channel by
        // channel, and leaves alone what its clips do not animate.
        // A full weight replaces outright: most channels of the base layer, every frame.
        for (std::size_t i = 0; i < n; ++i) {
            if (float w = lw * layerPose_.wPosition[i]; w >= 1.f) pose_.position[i] = layerPose_.position[i];
            else if (w > 0.f) pose_.position[i] = Vec3::LerpUnclamped(pose_.position[i], layerPose_.position[i], w);
            if (float w = lw * layerPose_.wRotation[i]; w >= 1.f) pose_.rotation[i] = layerPose_.rotation[i];
            else if (w > 0.f) pose_.rotation[i] = Quat::Slerp(pose_.rotation[i], layerPose_.rotation[i], w);
            if (float w = lw * layerPose_.wScale[i]; w >= 1.f) pose_.scale[i] = layerPose_.scale[i];
            else if (w > 0.f) pose_.scale[i] = Vec3::LerpUnclamped(pose_.scale[i], layerPose_.scale[i], w);
        }
    }
}

void Animator::ApplyPose() {
    // Only channels some clip of the controller animates belong to the animator; the rest of
    // each bone stays as scripts and the scene set it.
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].get();
        if (!t) continue;
        if (channels_[i] & 1) t->SetLocalPosition(pose_.position[i]);
        if (channels_[i] & 2) t->SetLocalRotation(pose_.rotation[i]);
        if (channels_[i] & 4) t->SetLocalScale(pose_.scale[i]);
    }
}

}  // namespace vk
