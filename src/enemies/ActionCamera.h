#pragma once
// ActionCamera: the bullet kill-camera. Bound to the fire button of the mission that uses it:
// a shot at the last remaining enemy with the crosshair on it launches a visible bullet that a
// second camera follows in slow motion through the designer's step table (time scale, camera
// offset, field of view, bullet speed and size per step) until the bullet kills on arrival;
// any other shot shows a plain visible bullet. It also turns the crosshair red on an enemy.
// On its object: the shot's audio source. Partners: BulletTravel (the bullet), the level's
// remaining enemies, the HUD canvas it hides, the two cameras and guns it switches.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Reflection.h"

class BulletTravel;

class ActionCamera : public vk::Behaviour {
public:
    /// One step of the kill-cam (a plain record); the table is `actioncamsettings`.
    struct ActionCamSettings {
        float Stepdistance = 0.f;    ///< Percent of ShotDistance after which the next step begins.
        float SteptimeScale = 0.f;   ///< Global time scale during the step.
        vk::Vec3 StepCamDistance;    ///< Camera offset from the bullet.
        vk::Vec3 StepBulletScale;    ///< Local scale of the bullet.
        float TimeforThisStep = 0.f;
        int FieldOfView = 60;        ///< Degrees.
        float BulletSpeed = 10.f;    ///< Units per second of scaled time.
        float CamMoveSpeed = 10.f;   ///< Camera follow rate, per second.
        float CamFOVSpeed = 10.f;    ///< Field-of-view change rate, per second.
        bool isLookAt = true;        ///< The camera keeps looking at the bullet.
        VORNEK_RECORD_IN_CLASS(ActionCamSettings, FIELD(Stepdistance), FIELD(SteptimeScale), FIELD(StepCamDistance),
                               FIELD(StepBulletScale), FIELD(TimeforThisStep), FIELD(FieldOfView), FIELD(BulletSpeed),
                               FIELD(CamMoveSpeed), FIELD(CamFOVSpeed), FIELD(isLookAt))
    };

    /// Real seconds after launch at which a bullet that met nothing ends the shot as a miss.
    static constexpr float kMissAfterRealSeconds = 5.f;

    vk::Ref<vk::Entity> BubbleFireBtn;
    vk::Ref<vk::Entity> Bullet;         ///< Template of the kill-cam bullet (BulletTravel).
    vk::Ref<vk::Entity> MainCamera;     ///< The player's camera: the aim test's ray.
    vk::Ref<vk::Entity> Camera;         ///< The kill-cam camera.
    vk::Ref<vk::Entity> BulletParticles;
    vk::Ref<vk::Transform> BulletInstTransform;  ///< The muzzle.
    vk::Ref<vk::Transform> cameraInstTransform;
    vk::Vec3 CamPoistion;
    std::vector<vk::Vec3> CamRotation;
    bool StartActionCamera = false;
    vk::Ref<vk::Entity> bullet;
    vk::Ref<BulletTravel> bulletTravel;
    float ShotDistance = 50.f;
    float Traveldistance = 0.f;
    int CurrentStep = 1;
    vk::Ref<vk::Entity> CanvasObj;      ///< The HUD, hidden during the kill-cam.
    vk::Ref<vk::Entity> ActionGun;
    vk::Ref<vk::Entity> FPSGun;
    bool isTimeScaleCheck = false;
    vk::Ref<vk::Entity> bubbleEnemy;
    std::vector<ActionCamSettings> actioncamsettings;
    bool hitPlayer = false;             ///< The crosshair is on an enemy.
    vk::RayHit hit;
    vk::Ref<vk::Entity> crossHair;
    float FromDistanceTotal = 0.f;
    float lastStepDistanceMini = 0.f;
    float lastStepDistanceMaxi = 0.f;
    float lastDistanceRemaingCheck = 0.f;
    vk::Vec3 LastCamPosition;
    float CamFoV = 40.f;
    float CamFOVSpeed = 1.f;
    float CamMoveSpeed = 10.f;
    vk::Ref<vk::Entity> normalBubble;
    vk::Ref<vk::Transform> normalBubbleTransform;

    void ActionCamCalling();
    void NormalFire();
    void ActionCameraSetup();
    void LastStepActionCam();
    vk::Routine Spawnbullet();
    /// The sequence is over (hit or miss): normal time again, once.
    void SequenceEnded(bool hitEnemy);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void MissIfLost();
    /// The crosshair test along the main camera's view: sets hit and hitPlayer.
    void AimTest();
    bool running_ = false;       // from launch until the sequence has ended
    float realSeconds_ = 0.f;  // unscaled seconds of play since launch
    vk::Ref<vk::Transform> killTarget_;  // the soldier's zone under the crosshair at the kill shot
};
