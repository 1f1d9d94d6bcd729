#include "enemies/ActionCamera.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/LevelHandler.h"
#include "enemies/BulletTravel.h"
#include "enemies/DamageManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Image.h"

using vk::Vec3;

VORNEK_REFLECT(ActionCamera,
    FIELD(BubbleFireBtn), FIELD(Bullet), FIELD(MainCamera), FIELD(Camera), FIELD(BulletParticles),
    FIELD(BulletInstTransform), FIELD(cameraInstTransform), FIELD(CamPoistion), FIELD(CamRotation),
    FIELD(StartActionCamera), FIELD(bullet), FIELD(bulletTravel), FIELD(ShotDistance), FIELD(Traveldistance),
    FIELD(CurrentStep), FIELD(CanvasObj), FIELD(ActionGun), FIELD(FPSGun), FIELD(isTimeScaleCheck), FIELD(bubbleEnemy),
    FIELD(actioncamsettings), FIELD(hitPlayer), FIELD(crossHair), FIELD(FromDistanceTotal),
    FIELD(lastStepDistanceMini), FIELD(lastStepDistanceMaxi), FIELD(lastDistanceRemaingCheck), FIELD(LastCamPosition),
    FIELD(CamFoV), FIELD(CamFOVSpeed), FIELD(CamMoveSpeed), FIELD(normalBubble), FIELD(normalBubbleTransform),
    METHOD(ActionCamCalling), METHOD(NormalFire), METHOD(ActionCameraSetup), METHOD(LastStepActionCam),
    METHOD(Spawnbullet));

namespace {
vk::Camera* CameraOf(const vk::Ref<vk::Entity>& e) { return e ? e->GetComponent<vk::Camera>() : nullptr; }
// A kill objective counts its kills in killedEnemies; a cover path has none (it stays 0), and
// there every soldier's death is counted only in levelKilledEnemies, against TotalEnemies.
int RemainingEnemies(const LevelHandler& level) {
    return level.TotalEnemies - std::max(level.killedEnemies, level.levelKilledEnemies);
}
}  // namespace

void ActionCamera::Start() {
    if (!MainCamera) vk::Log::Error("Assign the Main camera in inspector");
    if (!CanvasObj) vk::Log::Error("Assign the Canvas in inspector");
}

// ---- the shot ---------------------------------------------------------------------------------

void ActionCamera::ActionCamCalling() {
    // The fire button is shared by every mission of the scene; only the active level's
    // kill-cam answers it.
    if (!isActiveAndEnabled()) return;
    if (auto* audio = GetComponent<vk::AudioSource>()) audio->Play();
    GameController* gc = GameController::Instance();
    // The view as the player saw it when pressing (the per-frame test may predate this frame's aim).
    AimTest();
    if (hitPlayer && gc && gc->currentLevel && RemainingEnemies(*gc->currentLevel) == 1) {
        StartActionCamera = true;
        // A soldier's zone under the crosshair is the bullet's to reach; a ship enemy's shot flies straight.
        killTarget_ = hit.collider && hit.collider->GetComponent<Vornek::DamageManager>() ? hit.collider->transform() : nullptr;
    }
    else NormalFire();
}

void ActionCamera::NormalFire() {
    if (!normalBubble || !normalBubbleTransform || !BulletInstTransform) return;
    vk::Spawn(normalBubble.get(), normalBubbleTransform->position(), BulletInstTransform->rotation());
}

vk::Routine ActionCamera::Spawnbullet() {
    CurrentStep = 1;
    if (!Bullet || !BulletInstTransform) co_return;
    vk::Entity* copy = vk::Spawn(Bullet.get(), BulletInstTransform->position(), BulletInstTransform->rotation());
    if (!copy) co_return;
    copy->transform()->SetLocalScale({0.15f, 0.15f, 0.15f});
    bullet = copy;
    bulletTravel = copy->GetComponent<BulletTravel>();
    if (bulletTravel) {
        if (bulletTravel->BulletPoints.empty()) bulletTravel->BulletPoints.resize(1);
        bulletTravel->BulletPoints[0] = BulletInstTransform;
        bulletTravel->SetTarget(killTarget_.get());
    }
    running_ = true;
    realSeconds_ = 0.f;
    vk::World::Current().Trace("killcam_started", vk::Value::Object({}));
    if (ActionGun) ActionGun->SetActive(true);
    if (FPSGun) FPSGun->SetActive(false);
    if (Camera) Camera->SetActive(true);
    if (CanvasObj) CanvasObj->SetActive(false);
    if (Camera && cameraInstTransform) {
        Camera->transform()->SetPosition(cameraInstTransform->position());
        Camera->transform()->LookAt(copy->transform());
    }
    co_await vk::Seconds(0.0015f);
    if (BulletParticles && BulletInstTransform)
        vk::Spawn(BulletParticles.get(), BulletInstTransform->position(), vk::Quat());
    if (bulletTravel) bulletTravel->BulletSpeed = 10.f;
    co_await vk::Seconds(0.1f);
    StartActionCamera = true;
    isTimeScaleCheck = true;
}

// ---- every frame ---------------------------------------------------------------------------------

void ActionCamera::Update() {
    // A pause or a result pop-up (time scale 0) holds the sequence and its slow motion; play
    // resumes into it.
    if (StartActionCamera && vk::Time::timeScale > 0.f) ActionCameraSetup();
    if (running_ && vk::Time::timeScale > 0.f) MissIfLost();
    if (bulletTravel && bulletTravel->isLastPartActive) {
        StartActionCamera = false;
        LastStepActionCam();
        if (bubbleEnemy && Camera) Camera->transform()->LookAt(bubbleEnemy->transform());
    }
    AimTest();
}

void ActionCamera::AimTest() {
    if (!MainCamera) return;
    vk::Transform* eye = MainCamera->transform();
    // The aim test looks at solid colliders only: the detectors and the kill-cam's target
    // volumes are triggers.
    if (vk::Physics::Raycast(eye->position(), eye->forward(), hit, 40.f, vk::Physics::AllLayers, vk::TriggerQuery::Ignore) &&
        hit.collider && hit.collider->entity()->layer == vk::Layers::LayerFromName("Enemy")) {
        if (crossHair)
            if (auto* img = crossHair->GetComponent<vk::Image>()) img->color = vk::Color{1.f, 0.f, 0.f, 1.f};
        hitPlayer = true;
    } else {
        hitPlayer = false;
    }
}

void ActionCamera::ActionCameraSetup() {
    if (!bullet) {
        if (!IsRoutineRunning("Spawnbullet")) StartRoutine("Spawnbullet", Spawnbullet());
        if (!bullet) return;
    }
    if (actioncamsettings.empty() || !bulletTravel) return;
    Traveldistance = bulletTravel->Distance;
    int rows = int(actioncamsettings.size());
    CurrentStep = vk::math::Clamp(CurrentStep, 1, rows);
    const ActionCamSettings& was = actioncamsettings[std::size_t(CurrentStep - 1)];
    if (Traveldistance > ShotDistance * was.Stepdistance / 100.f && CurrentStep < rows - 1) ++CurrentStep;
    const ActionCamSettings& s = actioncamsettings[std::size_t(CurrentStep - 1)];
    vk::Time::timeScale = s.SteptimeScale;
    CamPoistion = s.StepCamDistance;
    vk::Transform* bt = bullet->transform();
    if (Camera) {
        vk::Transform* cam = Camera->transform();
        cam->SetPosition(Vec3::Lerp(cam->position(), bt->position() + CamPoistion, vk::Time::deltaTime * s.CamMoveSpeed));
        if (s.isLookAt && !bulletTravel->isLastPartActive) cam->LookAt(bt);
    }
    if (CurrentStep > 2) {
        if (FPSGun) FPSGun->SetActive(true);
        if (ActionGun) ActionGun->SetActive(false);
    }
    bulletTravel->BulletSpeed = s.BulletSpeed;
    bt->SetLocalScale(s.StepBulletScale);
    if (vk::Camera* c = CameraOf(Camera))
        c->fieldOfView = vk::math::Lerp(c->fieldOfView, float(s.FieldOfView), vk::Time::deltaTime * s.CamFOVSpeed);
}

void ActionCamera::LastStepActionCam() {
    if (!Camera) return;
    vk::Transform* cam = Camera->transform();
    cam->SetPosition(Vec3::Lerp(cam->position(), cam->position() + LastCamPosition, vk::Time::deltaTime * CamMoveSpeed));
    if (vk::Camera* c = CameraOf(Camera)) c->fieldOfView = vk::math::Lerp(c->fieldOfView, CamFoV, CamFOVSpeed);
}

// ---- ending ---------------------------------------------------------------------------------------

// A bullet that has flown past the last step's distance, or for 5 s of real time, without
// meeting a target would fly on for ever: it ends as a miss.
void ActionCamera::MissIfLost() {
    realSeconds_ += vk::Time::unscaledDeltaTime;
    if (!bulletTravel || bulletTravel->isLastPartActive) return;
    float last = actioncamsettings.empty() ? 100.f : actioncamsettings.back().Stepdistance;
    if (bulletTravel->Distance > ShotDistance * last / 100.f || realSeconds_ > kMissAfterRealSeconds) bulletTravel->Miss();
}

void ActionCamera::SequenceEnded(bool hitEnemy) {
    if (!running_) return;
    running_ = false;
    StartActionCamera = false;
    // Normal time again, unless a pause or a result pop-up holds the game.
    if (vk::Time::timeScale > 0.f) vk::Time::timeScale = 1.f;
    vk::World::Current().Trace("killcam_ended", vk::Value::Object({{"result", hitEnemy ? "hit" : "miss"}}));
}

void ActionCamera::OnDisable() {
    // Leaving the scene (or the level) mid-sequence leaves no slow motion behind. (No trace
    // line here: the world may be going away, and with it whoever listens.)
    if (running_) {
        running_ = false;
        StartActionCamera = false;
        vk::Time::timeScale = 1.f;
    }
}
