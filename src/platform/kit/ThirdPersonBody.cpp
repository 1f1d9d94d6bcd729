/*
 * Mirrors the player rig's state into an Animator. References left unset are looked up at
 * creation, the held prop is moved onto the hand bone at start, and each Update polls the walker,
 * the player and the current weapon and sends the animator just the values that changed since the
 * last frame. Showing the death pose ends that feed.
 */
#include "platform/kit/ThirdPersonBody.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/kit/PlayerWalker.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/runtime/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Reflection.h"

namespace vk {

void ThirdPersonBody::OnCreate() {
    if (!animator) animator = GetComponent<Animator>();
    if (!walker) walker = GetComponentInParent<PlayerWalker>();
    if (!head) head = transform()->Find("Head");
    if (!head && animator) head = animator->GetBoneTransform(BodyBone::Head);
}

void ThirdPersonBody::OnEnable() {
    if (KitHooks::bodyEnabled) KitHooks::bodyEnabled(*this);
}

void ThirdPersonBody::Start() {
    if (!head && animator) head = animator->GetBoneTransform(BodyBone::Head);
    if (heldModel && animator)
        if (Transform* hand = animator->GetBoneTransform(BodyBone::RightHand)) {
            heldModel->transform()->SetParent(hand, false);
            heldModel->transform()->SetLocalPosition({0.f, -0.08f, 0.06f});
            heldModel->transform()->SetLocalRotation(Quat::Euler(90.f, 0.f, 0.f));
        }
    // Applied after the prop is reparented, so a prop now below this body takes the same
    // visibility.
    SetVisible(visible_);
    if (KitHooks::bodyStarted) KitHooks::bodyStarted(*this);
}

void ThirdPersonBody::SetVisible(bool visible) {
    visible_ = visible;
    for (auto* r : entity()->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(visible);
}

void ThirdPersonBody::Update() {
    if (!animator || !walker || deathShown_) return;
    int state = walker->moveState();
    if (state != lastMoveState_) {
        animator->SetInteger("MoveState", state);
        lastMoveState_ = state;
    }
    auto* player = walker->GetComponent<FPSPlayer>();
    if (!player) return;
    Weapon* w = player->weaponManager ? player->weaponManager->current() : nullptr;
    // A running cooldown stands for firing: at a fireRate of 0.25, Shoot stays set for 0.25 s
    // after a shot, unless a reload begins.
    bool shoot = w && w->CooldownLeft() > 0.f && !w->isReloading();
    bool reload = w && w->isReloading();
    if (shoot != lastShoot_) animator->SetBool("Shoot", lastShoot_ = shoot);
    if (reload != lastReload_) animator->SetBool("Reload", lastReload_ = reload);
    // The starting -1 makes the first pass record hit points without a Hit; later a drop from 100
    // to 75 triggers it, and a rise from 75 to 100 does not.
    if (lastHitPoints_ >= 0.f && player->hitPoints < lastHitPoints_) animator->SetTrigger("Hit");
    lastHitPoints_ = player->hitPoints;
    if (player->isDead() && !deathShown_ && animator->HasState(0, "Death")) {
        animator->Play("Death", 0, 0.f);
        deathShown_ = true;
    }
}

VORNEK_REFLECT(ThirdPersonBody,
    FIELD(head), FIELD(animator), FIELD(sprayParticles), FIELD(spraySource), FIELD(walker), FIELD(heldModel), METHOD(SetVisible));

}  // namespace vk
