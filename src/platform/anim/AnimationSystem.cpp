// The animation service: evaluates every registered animator once a frame.
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/runtime/World.h"

namespace vk {

AnimationSystem& AnimationSystem::Current() { return World::Current().ServiceOf<AnimationSystem>(); }

void AnimationSystem::Register(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::Unregister(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // Never shift the list under a running pass: an event may destroy an animator.
    if (evaluating_) { *it = nullptr; dirty_ = true; }
    else animators_.erase(it);
}

void AnimationSystem::Evaluate(float dt) {
    evaluating_ = true;
    // Index loop: animators created by events this frame are appended and evaluated too.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!a || a->IsDestroyRequested() || a->entity()->IsDestroyRequested() || !a->isActiveAndEnabled()) continue;
        a->Evaluate(dt);
    }
    evaluating_ = false;
    if (dirty_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        dirty_ = false;
    }
}

}  // namespace vk
