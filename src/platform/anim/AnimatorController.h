#pragma once
// AnimatorController: the shared, read-only description of how a body animates — parameters,
// layers of states with their clips, events and transitions. Loaded once per file from
// assets/animators/NAME.json (or built from a parsed value); each Animator keeps its own
// parameter values and playing states over it.
//
// {
//   "clipsFrom": "humanoid_clips",            // clips of another file (a name or a list of names)
//   "parameters": [ { "name": "Run", "type": "bool", "default": false } ],   // float|int|bool|trigger
//   "clips": [ { "name": "Wave", "length": 1, "loop": true, "interpolation": "smooth",
//                "tracks": { "RightUpperArm": { "rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 150]], [1, [0, 0, 0]]] } } } ],
//   "layers": [ { "name": "Base Layer", "weight": 1, "ikPass": true, "defaultState": "Idle",
//       "states": [ { "name": "Idle", "clip": "Idle", "speed": 1, "loop": true, "speedParameter": "RunSpeed",
//                     "tag": "Calm", "events": [ { "time": 0.5, "function": "Step", "arg": 1 } ] } ],
//       "transitions": [ { "from": "Idle", "to": "Run", "conditions": [ { "param": "Run", "mode": "If" } ],
//                          "hasExitTime": false, "exitTime": 0.9, "duration": 0.2, "offset": 0,
//                          "canTransitionToSelf": false } ] } ]      // "from": "Any" for any state
// }
// Condition modes: If / IfNot (bool, trigger), Greater / Less (float, int), Equals / NotEqual (int, float).
// A file with "clips" and no "layers" is a clip library for "clipsFrom".
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorTypes.h"
#include "platform/runtime/Reflection.h"

namespace vk {

struct AnimatorParameter {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;  ///< Bools and triggers.
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  ///< Index into the controller's parameters.
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.f;
};

struct AnimationEventInfo {
    float time = 0.f;          ///< Normalized time within one play of the state, 0..1.
    std::string function;      ///< Named operation called on the behaviours of the animator's object.
    Arg arg;                   ///< Optional argument (none, number, bool or string).
};

struct AnimatorState {
    std::string name;
    std::string tag;
    int clip = -1;             ///< Index into clips; -1 plays nothing (lower layers show through).
    float speed = 1.f;
    bool loop = false;
    int speedParameter = -1;   ///< Float parameter multiplying `speed`, or -1.
    std::vector<AnimationEventInfo> events;  ///< Sorted by time.
};

struct AnimatorTransition {
    int from = -1;             ///< Source state index; -1 is "Any" (checked before the current state's own).
    int to = -1;
    std::vector<AnimatorCondition> conditions;  ///< All must hold.
    bool hasExitTime = false;
    float exitTime = 1.f;      ///< Normalized time of the source state at which the transition may go.
    float duration = 0.25f;    ///< Seconds of crossfade.
    float offset = 0.f;        ///< Normalized time the target state starts at.
    bool canTransitionToSelf = false;  ///< "Any" transitions only: may restart the state already playing.
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.f; ///< The base layer always plays at weight 1.
    bool ikPass = false;       ///< OnIKPass(layer) is called after this layer's pose is applied.
    int defaultState = -1;  ///< -1: the layer has no states and plays nothing.
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int FindState(const std::string& name) const;
};

class AnimatorController {
public:
    /// The controller at an asset path ("animators/player" or "animators/player.json"),
    /// loaded once and shared. Content problems go to `reports` when given, else to the log
    /// (one "ANIM: file: where: what" line each); what is sound still loads. nullptr when the
    /// file is missing, is not JSON, has no usable layer, or the path leaves the assets folder.
    static std::shared_ptr<AnimatorController> Load(const std::string& assetPath, std::vector<std::string>* reports = nullptr);
    /// Builds a controller from a parsed value; `name` names it in reports. "clipsFrom" names
    /// are looked up in `clipsDir` (default: the running world's assets/animators).
    static std::shared_ptr<AnimatorController> FromValue(const Value& v, const std::string& name,
                                                         std::vector<std::string>& reports,
                                                         const std::filesystem::path& clipsDir = {});
    /// Forgets cached controllers (animators keep the ones they hold).
    static void ClearCache();

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }  ///< Asset path it was loaded by; "" when built from a value.
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    /// Every bone any clip moves, in slot order (BoneTrack::slot indexes it).
    const std::vector<std::string>& bones() const { return bones_; }

    int FindParameter(const std::string& name) const;
    int FindLayer(const std::string& name) const;
    int FindClip(const std::string& name) const;

private:
    friend class ControllerReader;
    std::string name_, path_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimationClip> clips_;
    std::vector<AnimatorLayer> layers_;
    std::vector<std::string> bones_;
    std::unordered_map<std::string, int> parameterIndex_;
};

/// Loads an animator file (a controller, or a clip library) the way the game would and lists
/// every content problem in `reports`. True when there is none. Used by `vornek check`.
bool CheckAnimatorFile(const std::filesystem::path& file, std::vector<std::string>& reports);

/// Scene files set a controller by asset path ("animators/soldier"), inline as an object with
/// the controller's keys, or null.
template <>
struct FieldTraits<std::shared_ptr<AnimatorController>> {
    static const char* Name() { return "AnimatorController"; }
    static bool Read(const Value& v, std::shared_ptr<AnimatorController>& out, LoadContext& ctx);
    static Value Write(const std::shared_ptr<AnimatorController>& c);
    static void Remap(std::shared_ptr<AnimatorController>&, const RefRemap&) {}
};

}  // namespace vk
