#pragma once
// AnimationSystem: the world's animation service. Every awake Animator registers with it;
// once a frame (after Update and routines, before OnAfterUpdate) it evaluates the active and
// enabled ones in the order they woke. The first Animator to wake installs it.
#include <vector>

#include "platform/runtime/Services.h"

namespace vk {

class Animator;

class AnimationSystem : public AnimationService {
public:
    /// Evaluates every registered animator by `dt` game seconds (0 while time stands still).
    void Evaluate(float dt) override;

    void Register(Animator* a);
    void Unregister(Animator* a);
    /// Registered animators, in wake order (transient: may hold nullptr during a frame).
    const std::vector<Animator*>& animators() const { return animators_; }

    /// The running world's system, installed on first use.
    static AnimationSystem& Current();

private:
    std::vector<Animator*> animators_;
    bool evaluating_ = false;
    bool dirty_ = false;  // entries were cleared during a pass; compact after it
};

}  // namespace vk
