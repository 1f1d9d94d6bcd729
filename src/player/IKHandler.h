#pragma once
// IKHandler: while active (the spray takedown), points the body's head at `headTarget` and
// holds the right hand at `handTarget`'s height. Sits on the body beside its Animator.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Animator;
class Transform;
}

class IKHandler : public vk::Behaviour {
public:
    static inline vk::Ref<IKHandler> SharedInstance;  ///< The first one started.
    bool IsIKActive = false;
    vk::Ref<vk::Transform> headTarget;
    vk::Ref<vk::Transform> handTarget;
    vk::Ref<vk::Animator> anim;

    void OnActiveIK(bool isActive);
    void Start() override;
    void OnIKPass(int layerIndex) override;
};
