#pragma once
// Animator: plays an AnimatorController on the bone objects below its object. Scripts set its
// parameters by name, change layer weights, jump to states and, in OnIKPass, pull the head
// and limbs toward goals. The AnimationSystem evaluates every animator once a frame, after
// Update and routines and before OnAfterUpdate; events call named operations of the behaviours
// on the animator's object.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorTypes.h"
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {

class Transform;

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    /// The controller played; set it in a scene by asset path ("animators/soldier"). Change it
    /// from code through SetController so the body is bound again.
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.f;            ///< Playback rate of every layer (1 = as authored, 0 = frozen).
    bool applyRootMotion = false; ///< Kept for scripts; clips never move the animator's own object here.
    AnimCulling cullingMode = AnimCulling::AlwaysAnimate;  ///< Kept; always animates.

    void OnCreate() override;
    void OnDestroy() override;

    /// Plays `c` from its default states with default parameter values (nullptr stops animating).
    void SetController(std::shared_ptr<AnimatorController> c);
    /// Finds the bones again (after bones were added, renamed or replaced) and restarts.
    void Rebind();
    /// True once a controller is bound to the body.
    bool isInitialized() const { return bound_ != nullptr; }

    // ---- parameters. An unknown name, or a name of another type, logs once per animator and
    // changes nothing (getters then return 0/false). A trigger also answers to SetBool (true
    // sets it, false resets it) and GetBool, since a trigger is a bool that transitions clear.
    void SetFloat(const std::string& name, float value);
    /// Eases the float toward `value`: each `dampTime` seconds close about 63% of the gap
    /// (`deltaTime` is the frame's seconds, usually Time::deltaTime).
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    /// Sets the trigger until a transition that tests it fires (that transition clears it).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    int parameterCount() const;
    /// The controller's parameter `index` (transient: do not keep); nullptr when out of range.
    const AnimatorParameter* GetParameter(int index) const;

    // ---- layers ----
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    /// -1 when no layer has that name.
    int GetLayerIndex(const std::string& name) const;
    /// Layer weight 0..1; layer 0 always plays at 1.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // ---- states ----
    /// Starts `stateName` ("State" or "Layer.State") at `normalizedTime` now, ending any crossfade.
    /// `layer` -1: the first layer that has the state. Without a time a state already playing
    /// keeps its time and another starts at 0.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    /// Crossfades over `seconds` to `stateName`, which starts at `normalizedTime`.
    void BlendTo(const std::string& stateName, float seconds, int layer = -1, float normalizedTime = 0.f);
    /// True when the layer has a state of that name.
    bool HasState(int layer, const std::string& stateName) const;
    AnimStateInfo CurrentState(int layer) const;
    /// The state being faded to (empty name when the layer is not in a transition).
    AnimStateInfo NextState(int layer) const;
    bool IsInTransition(int layer) const;
    /// Ends running crossfades in every layer (each keeps the state it fades to). Controllers here have
    /// no recording mode, so nothing else needs ending.
    void StopPlayback();

    // ---- inverse kinematics: valid inside OnIKPass; goals start each pass at the pose's
    // own positions with weight 0, and apply once the pass returns. Positions are world space.
    void SetGazeTarget(Vec3 worldPosition);
    /// `weight` scales the whole look; `bodyWeight` turns the chest, `headWeight` the head;
    /// `clampWeight` 0 lets the head turn fully, 1 not at all, 0.5 up to 90 degrees.
    void SetGazeWeights(float weight, float bodyWeight = 0.f, float headWeight = 1.f, float eyesWeight = 0.f, float clampWeight = 0.5f);
    void SetGoalPosition(IkGoal goal, Vec3 worldPosition);
    void SetGoalRotation(IkGoal goal, Quat worldRotation);
    void SetGoalPositionWeight(IkGoal goal, float weight);
    void SetGoalRotationWeight(IkGoal goal, float weight);
    Vec3 GoalPosition(IkGoal goal) const;
    Quat GoalRotation(IkGoal goal) const;
    float GoalPositionWeight(IkGoal goal) const;
    float GoalRotationWeight(IkGoal goal) const;
    /// The body's bone of that role, or nullptr when it has none.
    Transform* GetBoneTransform(BodyBone bone) const;

    /// Advances by `dt` game seconds (times `speed`): transitions, time, events, pose, IK.
    /// The AnimationSystem calls it once a frame; tests and tools may call it directly.
    void Evaluate(float dt);

    // Runtime state, per layer (public for the evaluation code in this module).
    struct Playing {
        int state = -1;
        float time = 0.f;      // normalized, after this frame's advance
        float prevTime = 0.f;  // normalized, before it
        bool entered = true;   // not advanced yet: events at exactly the start time fire
    };
    struct LayerRun {
        Playing current, next;
        bool fading = false;
        float fadeElapsed = 0.f, fadeSeconds = 0.f;
        float weight = 1.f;
    };
    struct ParamValue {
        float f = 0.f;
        int i = 0;
        bool b = false;
    };
    struct Pose {
        std::vector<Vec3> position, scale;
        std::vector<Quat> rotation;
        std::vector<float> wPosition, wRotation, wScale;  // 0 = channel untouched
        void Reset(std::size_t n);
        /// Every channel untouched, values left as they are: a value under a weight of 0 is
        /// never read (blends take the other side whole, and an override skips it).
        void ClearWeights(std::size_t n);
    };
    struct IKGoalState {
        Vec3 position;
        Quat rotation;
        float positionWeight = 0.f, rotationWeight = 0.f;
    };

private:
    /// This animator or its object is being removed: stop touching the body.
    bool Gone() const;
    void EnsureBound() const;
    void Bind();
    int ParamFor(const std::string& name, AnimParamType want, bool allowTrigger) const;
    /// Logs the line `message()` builds, the first time `key` comes up for this animator.
    template <class F>
    void LogOnce(const std::string& key, F&& message) const {
        if (logged_.insert(key).second) LogLine(message());
    }
    static void LogLine(const std::string& line);
    std::string Where() const;
    int LayerFor(const std::string& stateName, int layer, int& stateOut) const;
    AnimStateInfo Info(int layer, const Playing& p) const;
    float StateSpeed(int layer, int state) const;
    float StateLength(int layer, int state) const;

    // Evaluation steps (AnimatorEvaluate.cpp).
    void StepLayer(int layer, float dt);
    bool TryTransitions(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void StartTransition(int layer, int to, float seconds, float offset);
    void FireEvents(int layer, int state, float from, float to, bool inclusiveStart);
    void SampleState(int layer, const Playing& p, Pose& out) const;
    void BuildPose();
    void ApplyPose();
    void SendEvent(int layer, int state, const AnimationEventInfo& e);
    // IK (AnimatorIK.cpp).
    void RunIKPass(int layer);
    void ApplyIK();

    friend class AnimationSystem;
    bool registered_ = false;

    // Bound state; rebuilt whenever the controller changes.
    mutable std::shared_ptr<AnimatorController> bound_;
    mutable bool bindPending_ = true;
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
    std::vector<Ref<Transform>> bones_;   // by controller bone slot; absent = missing bone
    std::vector<Vec3> bindPosition_, bindScale_;
    std::vector<Quat> bindRotation_;
    std::vector<std::uint8_t> channels_;  // by slot: 1 position, 2 rotation, 4 scale animated by some clip
    std::vector<Ref<Transform>> humanBones_;
    std::vector<Component*> ikTargets_;   // scratch of RunIKPass (kept to avoid a new list a frame)
    std::vector<std::pair<Ref<Transform>, Quat>> ikRestore_;  // local rotations before last frame's IK
    int generation_ = 0;  // bumps on every bind, so a pass notices an event that rebound
    Pose pose_, layerPose_, fromPose_, toPose_;
    mutable std::set<std::string> logged_;

    // IK pass state.
    bool inIKPass_ = false;
    IKGoalState goals_[4];
    Vec3 lookAtPosition_;
    float lookAtWeight_ = 0.f, lookBody_ = 0.f, lookHead_ = 1.f, lookEyes_ = 0.f, lookClamp_ = 0.5f;
};

}  // namespace vk
