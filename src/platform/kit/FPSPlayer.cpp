/*
 * Keeps the player's hit points and carries a hurt through to the death report. Death starts in
 * ApplyDamage: it lowers the points, calls the hooks, lights the pain flash and, at zero, starts
 * Die, which waits and then calls playerDied. Update fades the flash and turns a fall below
 * fallOutHeight into a hurt of all remaining points. Once dead_ is set, damage, healing and
 * setting points do nothing, and no code here clears it.
 */
#include "platform/kit/FPSPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/WeaponManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vk {

void FPSPlayer::OnCreate() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (KitHooks::playerCreated) KitHooks::playerCreated(*this);
}

void FPSPlayer::ApplyDamage(float damage, Transform* attacker, bool isMelee) {
    // The negated comparison turns away NaN along with zero and negative amounts.
    if (dead_ || !(damage > 0.f)) return;
    hitPoints -= damage;
    lastAttacker_ = attacker;
    lastHurtAt_ = Time::timeAsDouble;
    UpdateHitPointsText();
    // Every hit the player takes, with what dealt it (the attacker's object, or "unknown").
    if (World::Current().Tracing())
        World::Current().Trace("player_damaged",
                               Value::Object({{"amount", damage},
                                              {"source", attacker ? attacker->entity()->name : std::string("unknown")},
                                              {"hit_points", std::max(0.f, hitPoints)}}));
    // Attacker and time are stored by now, so the hook can read them. A lethal hit arrives here
    // before clamping and with dead_ still false: 10 points less 30 reads as -20.
    if (KitHooks::playerHurt) KitHooks::playerHurt(*this, damage, attacker);
    painUntil_ = Time::time + painFlashFadeSeconds;
    if (painFlash) {
        Color c = painFlash->color;
        c.a = painFlashAlpha;
        painFlash->color = c;
        painFlash->entity()->SetActive(true);
    }
    if (hitPoints <= 0.f) {
        hitPoints = 0.f;
        UpdateHitPointsText();
        dead_ = true;
        restarting = true;
        if (audioSource && dieSound) audioSource->PlayOnce(dieSound, KitHooks::EffectsVolume());
        StartRoutine("Die", Die());
        return;
    }
    if (audioSource && hurtSound) audioSource->PlayOnce(hurtSound, KitHooks::EffectsVolume());
}

void FPSPlayer::HealPlayer(float amount) {
    if (dead_ || !(amount > 0.f)) return;
    hitPoints = std::min(maximumHitPoints, hitPoints + amount);
    UpdateHitPointsText();
}

void FPSPlayer::SetHitPoints(float value) {
    if (dead_ || !std::isfinite(value)) return;
    // No upper limit is applied, and a value of 0 starts no death by itself, since Die is started
    // from ApplyDamage.
    hitPoints = std::max(0.f, value);
    UpdateHitPointsText();
}

void FPSPlayer::UpdateHitPointsText() {
    if (KitHooks::hitPointsChanged) KitHooks::hitPointsChanged(*this);
    if (!hitPointsText) return;
    // Rounded up, so 0.4 points left show as 1 and the read-out reaches 0 only when nothing is
    // left.
    hitPointsText->text = " " + std::to_string(int(std::ceil(std::max(0.f, hitPoints))));
    hitPointsText->color = hitPoints <= lowHitPoints ? Color{1.f, 0.2f, 0.15f, 1.f} : Color::white();
}

Routine FPSPlayer::Die() {
    Log::Info("KIT: the player died; reporting in " + std::to_string(deathReportDelay) + " s");
    co_await Seconds(deathReportDelay);
    if (KitHooks::playerDied) KitHooks::playerDied(*this);
}

void FPSPlayer::Update() {
    if (!dead_ && transform()->position().y < fallOutHeight) {
        Log::Info("KIT: the player fell out of the level (height " + std::to_string(transform()->position().y) + ")");
        ApplyDamage(hitPoints);
    }
    if (!painFlash) return;
    float left = painUntil_ - Time::time;
    Color c = painFlash->color;
    // Linear fade: with the defaults, 0.25 s left gives 0.45 * 0.25 / 0.5 = 0.225. A fade time of
    // 0 skips the division and clears the image at once.
    c.a = left > 0.f && painFlashFadeSeconds > 0.f ? painFlashAlpha * left / painFlashFadeSeconds : 0.f;
    painFlash->color = c;
}

VORNEK_REFLECT(FPSPlayer,
    FIELD(hitPoints), FIELD(maximumHitPoints), FIELD(restarting), FIELD(deathReportDelay), FIELD(fallOutHeight),
    FIELD(weaponManager),
    FIELD(hitPointsText), FIELD(lowHitPoints), FIELD(painFlash), FIELD(painFlashAlpha), FIELD(painFlashFadeSeconds),
    FIELD(hurtSound), FIELD(dieSound), FIELD(audioSource), METHOD(Die), METHOD(SetHitPoints),
    METHOD(UpdateHitPointsText));

}  // namespace vk
