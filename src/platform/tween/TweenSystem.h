#pragma once
// TweenSystem: the world's list of running tweens, advanced once a frame. The frame loop has
// no tween step, so the system drives itself from the Update of a hidden behaviour on an
// object kept across scene loads ("Tween driver"); Tween's static calls create both on demand.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/object/Ref.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Services.h"
#include "platform/tween/Tween.h"

namespace vk {

class Entity;

class TweenSystem : public WorldService {
public:
    TweenSystem() = default;
    ~TweenSystem() override = default;

    /// What a tween changes.
    enum class Kind { MoveAnchored, MoveLocal, Move, ScaleLocal, RotateForward, Value };

    struct TweenState {
        std::uint64_t id = 0;
        Kind kind = Kind::Value;
        Ref<Transform> target;        // empty for Value tweens
        Vec3 from, to;             // Value: x only; RotateForward: to.x = total degrees
        Quat startRotation;     // RotateForward: the local rotation at start
        std::function<void(float)> onValue;
        std::function<void()> onComplete;
        float duration = 0.f;         // seconds per leg
        float delay = 0.f;            // seconds left before it starts
        double elapsed = 0.0;         // seconds into the current leg
        EaseType ease = EaseType::linear;
        LoopType loop = LoopType::once;
        int loopsLeft = -1;           // round trips (ping-pong) or plays (clamp) to go; -1 forever
        bool forward = true;          // ping-pong: on the way to the target
        bool started = false;         // delay over, start value taken
        bool ignoreTimeScale = false;
        bool dead = false;            // finished or cancelled; removed after the pass
        int createdFrame = 0;         // not advanced in the frame it was made in
    };

    /// Adds a tween (id assigned here) and makes sure the driver exists. Returns its id.
    std::uint64_t Add(TweenState tween);
    /// The live tween of that id, or nullptr (transient: do not keep).
    TweenState* Find(std::uint64_t id);
    void Cancel(std::uint64_t id);
    void Cancel(const Transform* target);
    void CancelAll();
    bool IsTweening(const Transform* target) const;
    int Count() const;

    /// Advances every tween by the frame's game time (real time for those that ignore the
    /// time scale). Called once a frame by the driver.
    void Tick();

private:
    void EnsureDriver();
    void Advance(TweenState& t, double dt);
    void ApplyAt(TweenState& t, float legT);
    void Begin(TweenState& t);
    void Compact();

    std::vector<std::unique_ptr<TweenState>> tweens_;
    std::unordered_map<std::uint64_t, TweenState*> byId_;
    std::uint64_t nextId_ = 1;
    Ref<Entity> driver_;
    bool ticking_ = false;
};

}  // namespace vk
