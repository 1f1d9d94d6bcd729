// Animator: binding a controller to a body, parameters, layers and state control. The frame
// evaluation is in AnimatorEvaluate.cpp, inverse kinematics in AnimatorIK.cpp.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "platform/anim/AnimationSystem.h"
#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace vk {

// Ties a controller's data to a live body and keeps the runtime state that plays on it. Bind
// copies default parameters and layer states, resolves the controller's bone names to transforms
// and records their rest pose. Nearly all the public calls first go through EnsureBound, so a
// controller assigned directly is picked up on the next use. Parameters, layers and bones are held
// in lists that share their indices with the controller's own, so an index found in one is valid
// in the other. Unknown names are logged once and leave the state as it was.
VORNEK_REFLECT(Animator, FIELD(controller), FIELD(speed), FIELD(applyRootMotion), FIELD(cullingMode),
               METHOD(SetTrigger), METHOD(ResetTrigger), METHOD(Rebind));

// Gives the reflected enum name, which Bind uses as the object name to search for. The LastBone
// end marker and values without a name give an empty string, so callers never get a null pointer.
const char* HumanBoneName(BodyBone bone) {
    const char* n = FieldTraits<BodyBone>::Info().NameOf(int(bone));
    return n && bone != BodyBone::LastBone ? n : "";
}

void Animator::Pose::Reset(std::size_t n) {
    position.assign(n, Vec3());
    scale.assign(n, Vec3::one());
    rotation.assign(n, Quat::identity());
    wPosition.assign(n, 0.f);
    wRotation.assign(n, 0.f);
    wScale.assign(n, 0.f);
}

// Zeroing the weights is enough to empty a pose of the right size and keeps its buffers. A pose of
// another size goes through Reset, since its channels would not line up with the bone slots.
void Animator::Pose::ClearWeights(std::size_t n) {
    if (position.size() != n) return Reset(n);
    std::fill(wPosition.begin(), wPosition.end(), 0.f);
    std::fill(wRotation.begin(), wRotation.end(), 0.f);
    std::fill(wScale.begin(), wScale.end(), 0.f);
}

Animator::Animator() = default;

// Covers an animator destroyed without OnDestroy having run. The system holds raw pointers, so a
// registered animator must take itself out. TryCurrent is used because the world may already be
// gone by now.
Animator::~Animator() {
    if (!registered_) return;
    if (World* w = World::TryCurrent())
        if (auto* sys = w->service<AnimationSystem>()) sys->Unregister(this);
}

void Animator::OnCreate() {
    AnimationSystem::Current().Register(this);
    registered_ = true;
}

void Animator::OnDestroy() {
    if (!registered_) return;
    if (World* w = World::TryCurrent())
        if (auto* sys = w->service<AnimationSystem>()) sys->Unregister(this);
    // Clearing the flag keeps the destructor from unregistering a second time.
    registered_ = false;
}

// ---- binding ----------------------------------------------------------------------------

namespace {

/// The nearest descendant named `name` (breadth first, so a body's own bone wins over a
/// like-named object deeper down, such as something held in a hand).
Transform* FindBelow(Transform* root, const std::string& name) {
    // The search starts from the children, so the root itself never matches. Taking from the front
    // and adding at the back visits a whole level before the next one.
    std::deque<Transform*> open(root->children().begin(), root->children().end());
    while (!open.empty()) {
        Transform* t = open.front();
        open.pop_front();
        if (t->entity()->name == name) return t;
        for (Transform* c : t->children()) open.push_back(c);
    }
    return nullptr;
}

// An empty path is the animator's own object, a path with a slash is followed step by step from
// the root, and a plain name is searched for at any depth.
Transform* ResolveBone(Transform* root, const std::string& path) {
    if (path.empty()) return root;
    if (path.find('/') != std::string::npos) return root->Find(path);
    return FindBelow(root, path);
}

}  // namespace

std::string Animator::Where() const {
    std::string path;
    // Walks up from the animator and puts each parent in front, so a "Soldier" under "Level" reads
    // "Level/Soldier".
    for (const Transform* t = transform(); t; t = t->parent()) path = t->entity()->name + (path.empty() ? "" : "/" + path);
    // The bound controller comes first because the parameters and layers in use belong to it; the
    // public field may already hold another.
    std::string c = bound_ ? bound_->name() : controller ? controller->name() : "";
    return "ANIM: " + path + (c.empty() ? "" : " (controller \"" + c + "\")");
}

bool Animator::Gone() const { return IsDestroyRequested() || !entity() || entity()->IsDestroyRequested(); }

void Animator::LogLine(const std::string& line) { Log::Error(line); }

// Comparing the pointers catches a controller assigned straight to the public field. The
// const_cast lets const getters bind lazily. Binding resets parameters and layer states, so any
// index or reference into them must be taken after this call.
void Animator::EnsureBound() const {
    if (bindPending_ || bound_ != controller) const_cast<Animator*>(this)->Bind();
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    Bind();
}

void Animator::Rebind() { Bind(); }

// Rebuilds everything derived from the controller. The order matters: old rest poses are saved and
// IK rotations undone before the lists are cleared, and only then are bones looked up and read
// again. Parameters and states restart from their defaults.
void Animator::Bind() {
    ++generation_;
    bindPending_ = false;
    // Keep the rest pose of bones bound before: they may already show an animated pose.
    std::unordered_map<const Transform*, std::size_t> before;
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (Transform* t = bones_[i].get()) before.emplace(t, i);
    auto oldPos = bindPosition_;
    auto oldRot = bindRotation_;
    auto oldScale = bindScale_;
    // Puts back the rotations from before the last IK pass. Otherwise a bone bound for the first
    // time below could record an IK-bent rotation as its rest pose.
    for (auto& [t, q] : ikRestore_)
        if (t) t->SetLocalRotation(q);
    ikRestore_.clear();

    // Set even when the controller is null, so that EnsureBound sees a match and does not bind
    // again on every call.
    bound_ = controller;
    params_.clear();
    layers_.clear();
    bones_.clear();
    channels_.clear();
    bindPosition_.clear();
    bindRotation_.clear();
    bindScale_.clear();
    humanBones_.assign(std::size_t(BodyBone::LastBone), Ref<Transform>());
    // Done before the check for a controller, so GetBoneTransform also works on an animator that
    // has none.
    for (int b = 0; b < int(BodyBone::LastBone); ++b)
        humanBones_[b] = FindBelow(transform(), HumanBoneName(BodyBone(b)));
    if (!bound_) return;

    for (auto& p : bound_->parameters()) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_.push_back(v);
    }
    for (auto& l : bound_->layers()) {
        LayerRun run;
        run.current.state = l.defaultState;
        run.weight = l.defaultWeight;
        layers_.push_back(run);
    }
    const auto& names = bound_->bones();
    bones_.resize(names.size());
    channels_.assign(names.size(), 0);
    bindPosition_.resize(names.size());
    bindRotation_.resize(names.size());
    bindScale_.resize(names.size());
    // Collects, per bone slot, which channels the controller's clips animate between them. A bone
    // with position keys in one clip and rotation keys in another gets 1 | 2 = 3. Each track's
    // slot must already be a valid index into the controller's bone list.
    for (auto& clip : bound_->clips())
        for (auto& t : clip.tracks)
            channels_[t.slot] |= (t.position.empty() ? 0 : 1) | (t.rotation.empty() ? 0 : 2) | (t.scale.empty() ? 0 : 4);
    for (std::size_t i = 0; i < names.size(); ++i) {
        Transform* t = ResolveBone(transform(), names[i]);
        // A missing bone still takes up its slot as an empty reference, so later slots keep
        // matching the clip tracks.
        bones_[i] = t;
        if (!t) {
            LogOnce("bone:" + names[i], [&] { return Where() + ": no bone \"" + names[i] + "\" below the animator; its tracks are skipped"; });
            continue;
        }
        // A bone bound before keeps its first rest pose. If Rebind runs while an arm is raised,
        // reading the transform now would make the raised arm the new rest.
        if (auto it = before.find(t); it != before.end()) {
            bindPosition_[i] = oldPos[it->second];
            bindRotation_[i] = oldRot[it->second];
            bindScale_[i] = oldScale[it->second];
        } else {
            bindPosition_[i] = t->localPosition();
            bindRotation_[i] = t->localRotation();
            bindScale_[i] = t->localScale();
        }
    }
    pose_.Reset(names.size());
    layerPose_.Reset(names.size());
    fromPose_.Reset(names.size());
    toPose_.Reset(names.size());
}

// ---- parameters -------------------------------------------------------------------------

namespace {
const char* TypeName(AnimParamType t) {
    switch (t) {
        case AnimParamType::Float: return "float";
        case AnimParamType::Int: return "int";
        case AnimParamType::Bool: return "bool";
        case AnimParamType::Trigger: return "trigger";
    }
    return "?";
}
const char* SetterFor(AnimParamType t) {
    switch (t) {
        case AnimParamType::Float: return "SetFloat";
        case AnimParamType::Int: return "SetInteger";
        case AnimParamType::Bool: return "SetBool";
        case AnimParamType::Trigger: return "SetTrigger";
    }
    return "?";
}
}  // namespace

// Turns a name into an index into params_, or -1 after logging why. Callers must test for -1
// before indexing. With `allowTrigger` a trigger is accepted in place of the wanted type, which
// the bool calls use.
int Animator::ParamFor(const std::string& name, AnimParamType want, bool allowTrigger) const {
    EnsureBound();
    if (!bound_) {
        LogOnce("nocontroller", [&] { return Where() + ": parameter \"" + name + "\" used but the animator has no controller"; });
        return -1;
    }
    int i = bound_->FindParameter(name);
    if (i < 0) {
        LogOnce("param:" + name, [&] { return Where() + ": no parameter \"" + name + "\"; nothing changes (add it to the controller or fix the name)"; });
        return -1;
    }
    auto have = bound_->parameters()[i].type;
    if (have == want || (allowTrigger && have == AnimParamType::Trigger)) return i;
    // The wanted type is part of the key, so misusing one name as both a float and an int logs two
    // lines.
    LogOnce("type:" + name + ":" + TypeName(want), [&] { return Where() + ": parameter \"" + name + "\" is a " + TypeName(have) + ", not a " +
                                                    TypeName(want) + "; nothing changes (use " + SetterFor(have) + ")"; });
    return -1;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (int i = ParamFor(name, AnimParamType::Float, false); i >= 0) params_[i].f = value;
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    int i = ParamFor(name, AnimParamType::Float, false);
    if (i < 0) return;
    // Without a positive damp time the value jumps to the target, which also avoids dividing by
    // zero.
    if (dampTime <= 0.f) { params_[i].f = value; return; }
    // The exponential makes the easing independent of frame rate: two steps of half the time close
    // the same gap as one full step toward a fixed target. With `dampTime` 0.1 and `deltaTime`
    // 0.1, k = 1 - e^-1 ≈ 0.632, so a value of 0 heading for 10 becomes about 6.32. A negative
    // delta counts as 0 and moves nothing.
    float k = 1.f - std::exp(-std::max(deltaTime, 0.f) / dampTime);
    params_[i].f += (value - params_[i].f) * k;
}

float Animator::GetFloat(const std::string& name) const {
    int i = ParamFor(name, AnimParamType::Float, false);
    return i >= 0 ? params_[i].f : 0.f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (int i = ParamFor(name, AnimParamType::Int, false); i >= 0) params_[i].i = value;
}

int Animator::GetInteger(const std::string& name) const {
    int i = ParamFor(name, AnimParamType::Int, false);
    return i >= 0 ? params_[i].i : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int i = ParamFor(name, AnimParamType::Bool, true); i >= 0) params_[i].b = value;
}

bool Animator::GetBool(const std::string& name) const {
    int i = ParamFor(name, AnimParamType::Bool, true);
    return i >= 0 && params_[i].b;
}

void Animator::SetTrigger(const std::string& name) {
    // Triggers share the bool field with ordinary bools, but a parameter declared as a bool is
    // refused here.
    if (int i = ParamFor(name, AnimParamType::Trigger, false); i >= 0) params_[i].b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (int i = ParamFor(name, AnimParamType::Trigger, false); i >= 0) params_[i].b = false;
}

int Animator::parameterCount() const {
    EnsureBound();
    return bound_ ? int(bound_->parameters().size()) : 0;
}

const AnimatorParameter* Animator::GetParameter(int index) const {
    EnsureBound();
    if (!bound_ || index < 0 || index >= int(bound_->parameters().size())) return nullptr;
    return &bound_->parameters()[index];
}

// ---- layers -------------------------------------------------------------------------------

int Animator::layerCount() const {
    EnsureBound();
    return int(layers_.size());
}

std::string Animator::GetLayerName(int layer) const {
    EnsureBound();
    return bound_ && layer >= 0 && layer < int(layers_.size()) ? bound_->layers()[layer].name : std::string();
}

int Animator::GetLayerIndex(const std::string& name) const {
    EnsureBound();
    return bound_ ? bound_->FindLayer(name) : -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    EnsureBound();
    if (layer < 0 || layer >= int(layers_.size())) {
        LogOnce("layer:" + std::to_string(layer), [&] { return Where() + ": SetLayerWeight(" + std::to_string(layer) + "): the controller has " +
                                                      std::to_string(layers_.size()) + " layers"; });
        return;
    }
    if (layer == 0) return;  // the base layer always plays in full
    // NaN and both infinities become 0, so a bad computation silences the layer instead of
    // spreading into the pose blend.
    layers_[layer].weight = std::isfinite(weight) ? math::Clamp01(weight) : 0.f;
}

float Animator::GetLayerWeight(int layer) const {
    EnsureBound();
    if (layer < 0 || layer >= int(layers_.size())) return 0.f;
    return layer == 0 ? 1.f : layers_[layer].weight;
}

// ---- states -------------------------------------------------------------------------------

int Animator::LayerFor(const std::string& stateName, int layer, int& stateOut) const {
    // Returns the layer holding the state and puts the state's index in `stateOut`; when nothing
    // matches both are -1. It does not bind, so callers run EnsureBound first.
    stateOut = -1;
    if (!bound_) return -1;
    const auto& ls = bound_->layers();
    auto findIn = [&](int l, const std::string& s) {
        int i = ls[l].FindState(s);
        if (i >= 0) stateOut = i;
        return i >= 0;
    };
    // "Layer.State" names a state of that layer; a plain name is looked up as it is.
    std::string plain = stateName;
    int named = -1;
    // Splits at the first dot, but only if the part before it is a layer's name. "Arms.Wave"
    // becomes layer Arms and state "Wave"; without such a layer the whole text stays the state
    // name.
    if (auto dot = stateName.find('.'); dot != std::string::npos) {
        named = bound_->FindLayer(stateName.substr(0, dot));
        if (named >= 0) plain = stateName.substr(dot + 1);
    }
    if (layer >= 0) {
        if (layer >= int(ls.size())) return -1;
        // The full text is tried first, so a state with a dot in its own name is found. The
        // shortened name counts only if its prefix names this same layer: "Arms.Wave" asked of
        // another layer does not fall back to that layer's "Wave".
        if (findIn(layer, stateName) || ((named < 0 || named == layer) && findIn(layer, plain))) return layer;
        return -1;
    }
    // With no layer given, a layer named in the prefix wins; after that the full text is looked up
    // in layer order.
    if (named >= 0 && findIn(named, plain)) return named;
    for (int l = 0; l < int(ls.size()); ++l)
        if (findIn(l, stateName)) return l;
    return -1;
}

bool Animator::HasState(int layer, const std::string& stateName) const {
    EnsureBound();
    int s;
    return LayerFor(stateName, layer, s) >= 0;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    EnsureBound();
    int s;
    int l = LayerFor(stateName, layer, s);
    if (l < 0) {
        LogOnce("state:" + stateName, [&] { return Where() + ": Play(\"" + stateName + "\"" + (layer >= 0 ? ", " + std::to_string(layer) : "") +
                                          "): no such state; nothing changes"; });
        return;
    }
    LayerRun& run = layers_[l];
    // Negative infinity is the default argument and means that no time was given. Only then may a
    // state that is already playing carry on; an explicit time restarts it there. During a
    // crossfade even the current state restarts at 0, because the fade has to end.
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (run.current.state == s && !run.fading) return;
        normalizedTime = 0.f;
    }
    run.fading = false;
    // Time and previous time start equal, so no stretch before the start counts as played, and the
    // final true marks the state as just entered.
    run.current = Playing{s, normalizedTime, normalizedTime, true};
}

void Animator::BlendTo(const std::string& stateName, float seconds, int layer, float normalizedTime) {
    EnsureBound();
    int s;
    int l = LayerFor(stateName, layer, s);
    if (l < 0) {
        // Shares its key with Play, so a bad state name is logged once across both calls.
        LogOnce("state:" + stateName, [&] { return Where() + ": BlendTo(\"" + stateName + "\"): no such state; nothing changes"; });
        return;
    }
    StartTransition(l, s, seconds, normalizedTime);
}

float Animator::StateLength(int layer, int state) const {
    const AnimatorState& s = bound_->layers()[layer].states[state];
    return s.clip >= 0 ? bound_->clips()[s.clip].length : 1.f;  // a state without a clip lasts a second
}

float Animator::StateSpeed(int layer, int state) const {
    const AnimatorState& s = bound_->layers()[layer].states[state];
    // The optional parameter multiplies the state's own speed: 1.5 with a parameter at 2 plays at
    // 3. A parameter at 0 holds the state still.
    return s.speed * (s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.f);
}

AnimStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimStateInfo info;
    if (!bound_ || layer < 0 || layer >= int(layers_.size())) return info;
    const AnimatorLayer& l = bound_->layers()[layer];
    info.layerName = l.name;
    // A layer with no state still reports its layer name, with the other fields at their defaults.
    if (p.state < 0) return info;
    const AnimatorState& s = l.states[p.state];
    info.name = s.name;
    info.tag = s.tag;
    info.normalizedTime = p.time;
    info.speed = StateSpeed(layer, p.state);
    // Length is the time one pass takes at the state's present speed: a 2 second clip at 0.5
    // reports 4, and at -2 reports 1. Speeds near zero report the plain clip length to avoid a
    // division by zero. The animator's overall `speed` is not counted.
    info.length = StateLength(layer, p.state) / (std::fabs(info.speed) > 1e-6f ? std::fabs(info.speed) : 1.f);
    info.loop = s.loop;
    return info;
}

AnimStateInfo Animator::CurrentState(int layer) const {
    EnsureBound();
    if (layer < 0 || layer >= int(layers_.size())) return {};
    return Info(layer, layers_[layer].current);
}

AnimStateInfo Animator::NextState(int layer) const {
    EnsureBound();
    if (layer < 0 || layer >= int(layers_.size()) || !layers_[layer].fading) return {};
    return Info(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    EnsureBound();
    return layer >= 0 && layer < int(layers_.size()) && layers_[layer].fading;
}

void Animator::StopPlayback() {
    EnsureBound();
    for (auto& run : layers_) {
        if (!run.fading) continue;
        // The target state takes over with the time it has reached, so it carries on from there
        // and does not start again.
        run.current = run.next;
        run.fading = false;
    }
}

Transform* Animator::GetBoneTransform(BodyBone bone) const {
    EnsureBound();
    int b = int(bone);
    // LastBone equals the size of the list, so it is turned away here too.
    if (b < 0 || b >= int(humanBones_.size())) return nullptr;
    return humanBones_[b].get();
}

}  // namespace vk
