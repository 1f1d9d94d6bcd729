/*
 * Runs one gun on game time: Fire checks the reload flag and the next allowed shot time, takes a
 * round from the clip and casts one ray per pellet, while ReloadRoutine moves spare rounds into
 * the clip after a wait. They share reloading_, which blocks shots and second reloads until the
 * routine ends or the object is disabled. Each shot, and the start and end of a completed reload,
 * go out through TellAmmoChanged. Without an aimCamera the shot leaves along the weapon's own
 * forward axis.
 */
#include "platform/kit/Weapon.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/ExplosiveObject.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/MouseLook.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Tracer.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace vk {

void Weapon::OnCreate() {
    if (!audioSource) audioSource = GetComponentInParent<AudioSource>();
    if (muzzleFlash) muzzleFlash->SetActive(false);
}

// nextFireTime_ is left alone, so putting the weapon away and taking it out again does not shorten
// the cooldown.
void Weapon::OnDisable() {
    // Deactivation ends the reload routine: the clip stays as it was, the next reload starts over.
    reloading_ = false;
    if (muzzleFlash) muzzleFlash->SetActive(false);
}

float Weapon::CooldownLeft() const { return std::max(0.f, nextFireTime_ - Time::time); }

float Weapon::ReloadProgress() const {
    if (!reloading_) return 0.f;
    // At 0.35 s into a 1.4 s reload this gives 0.25; a reloadTime of zero or less counts as done,
    // which avoids the division.
    return reloadTime > 0.f ? std::clamp((Time::time - reloadStartTime_) / reloadTime, 0.f, 1.f) : 1.f;
}

void Weapon::TellAmmoChanged() {
    if (KitHooks::ammoChanged) KitHooks::ammoChanged(*this);
}

bool Weapon::Fire(bool zoomed) {
    if (reloading_ || Time::time < nextFireTime_) return false;
    // Set before the clip check, so an empty clip also clicks at most once per fireRate.
    nextFireTime_ = Time::time + fireRate;
    if (bulletsLeft <= 0) {
        if (audioSource && emptySound) audioSource->PlayOnce(emptySound, KitHooks::EffectsVolume());
        Reload();
        return false;
    }
    --bulletsLeft;
    TellAmmoChanged();
    for (int i = 0; i < std::max(1, projectiles); ++i) ShootPellet(zoomed ? zoomSpread : spread);

    if (muzzleFlash) {
        muzzleFlash->SetActive(true);
        // The weapon comes in as a parameter because a coroutine copies its parameters into its
        // frame; a capture would live in the temporary lambda and be gone after the wait.
        RestartRoutine("HideMuzzleFlash", [](Weapon* self) -> Routine {
            co_await Seconds(self->muzzleFlashSeconds);
            if (self->muzzleFlash) self->muzzleFlash->SetActive(false);
        }(this));
    }
    if (audioSource && fireSound) audioSource->PlayOnce(fireSound, KitHooks::EffectsVolume());
    if (look) {
        look->recoilY += recoilY;
        look->recoilX += Random::value() < 0.5f ? -recoilX : recoilX;
    }
    return true;
}

void Weapon::ShootPellet(float spreadDegrees) {
    Ray ray = aimCamera ? aimCamera->ViewportRay({0.5f, 0.5f, 0.f})
                        : Ray(transform()->position(), transform()->forward());
    Transform* basis = aimCamera ? aimCamera->transform() : transform();
    Vec3 dir = ray.direction;
    if (spreadDegrees > 0.f) {
        // Yaw and pitch are drawn separately about the camera's axes: with a spread of 0.6, each
        // lies between -0.6 and 0.6 degrees.
        Quat deviation = Quat::AngleAxis(Random::Range(-spreadDegrees, spreadDegrees), basis->up()) *
                               Quat::AngleAxis(Random::Range(-spreadDegrees, spreadDegrees), basis->right());
        dir = (deviation * dir).normalized();
    }
    RayHit hit;
    bool struck = Physics::Raycast(ray.origin, dir, hit, range, hitLayers, TriggerQuery::Ignore);
    Vec3 end = struck ? hit.point : ray.origin + dir * range;
    // In third-person view the first-person model is hidden: the streak leaves the body's hands.
    Vec3 from = look && look->thirdPerson && owner ? owner->position() + Vec3::up() * 1.35f + dir * 0.6f
                 : muzzle ? muzzle->position() : transform()->position();
    // The streak may start at the hands or the muzzle, but its end was found along the aiming ray,
    // so moving the start never changes what is hit.
    Tracer::Emit(from, end);
    if (!struck || !hit.collider) return;

    Entity* target = hit.collider->entity();
    if (DamageReceiver* receiver = FindDamageReceiver(target)) {
        const bool head = IsHeadTag(target);
        receiver->ApplyDamage(damage, dir, ray.origin, owner.get(), true, false, head);
        if (KitHooks::shotHit)
            KitHooks::shotHit(ShotHit{target, hit.point, damage, head, dynamic_cast<ExplosiveObject*>(receiver) != nullptr});
    }
    if (hit.rigidbody && !hit.rigidbody->kinematic)
        hit.rigidbody->AddForceAtPosition(dir * force, hit.point, ForceKind::Impulse);
    if (impactTemplate) {
        Entity* fx = Spawn(impactTemplate.get(), hit.point + hit.normal * 0.02f, Quat::LookAlong(hit.normal));
        if (fx) Object::Destroy(fx, 1.f);
    }
}

bool Weapon::Reload() {
    if (reloading_ || bulletsLeft >= bulletsPerClip || ammo <= 0) return false;
    StartRoutine("ReloadRoutine", ReloadRoutine());
    return true;
}

Routine Weapon::ReloadRoutine() {
    reloading_ = true;
    reloadStartTime_ = Time::time;
    if (audioSource && reloadSound) audioSource->PlayOnce(reloadSound, KitHooks::EffectsVolume());
    TellAmmoChanged();
    co_await Seconds(reloadTime);
    // Worked out after the wait, from the counts as they are then: a clip size of 12 with 5 left
    // and 4 spare takes min(7, 4) = 4, leaving 9 in the clip and 0 spare.
    int take = std::min(bulletsPerClip - bulletsLeft, ammo);
    bulletsLeft += take;
    ammo -= take;
    reloading_ = false;
    TellAmmoChanged();
}

VORNEK_REFLECT(Weapon,
    FIELD(weaponName), FIELD(haveWeapon), FIELD(addsToTotalWeaps), FIELD(damage), FIELD(fireRate), FIELD(range),
    FIELD(spread), FIELD(zoomSpread), FIELD(projectiles), FIELD(automatic), FIELD(bulletsPerClip), FIELD(bulletsLeft),
    FIELD(ammo), FIELD(reloadTime), FIELD(force), FIELD(recoilY), FIELD(recoilX), FIELD(zoomFieldOfView),
    FIELD(viewModel), FIELD(muzzleFlash), FIELD(muzzleFlashSeconds), FIELD(muzzle), FIELD(impactTemplate),
    FIELD(fireSound), FIELD(reloadSound), FIELD(emptySound), FIELD(audioSource), FIELD(aimCamera), FIELD(look),
    FIELD(owner), METHOD(ReloadRoutine));

}  // namespace vk
