#include "platform/kit/ThirdPersonBody.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Reflection.h"

namespace vk {

void ThirdPersonBody::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    if (!walker) walker = GetComponentInParent<PlayerWalker>();
    if (!head) head = transform()->Find("Head");
    if (!head && animator) head = animator->GetBoneTransform(HumanBodyBones::Head);
}

void ThirdPersonBody::OnEnable() {
    if (KitHooks::bodyEnabled) KitHooks::bodyEnabled(*this);
}

void ThirdPersonBody::Start() {
    if (!head && animator) head = animator->GetBoneTransform(HumanBodyBones::Head);
    if (KitHooks::bodyStarted) KitHooks::bodyStarted(*this);
}

void ThirdPersonBody::SetVisible(bool visible) {
    visible_ = visible;
    for (auto* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(visible);
}

void ThirdPersonBody::Update() {
    if (!animator || !walker) return;
    int state = walker->moveState();
    if (state != lastMoveState_) {
        animator->SetInteger("MoveState", state);
        lastMoveState_ = state;
    }
}

VORNEK_REFLECT(ThirdPersonBody,
    FIELD(head), FIELD(animator), FIELD(sprayParticles), FIELD(spraySource), FIELD(walker), METHOD(SetVisible));

}  // namespace vk
