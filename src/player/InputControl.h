#pragma once
// InputControl: the player controller of cover-path missions. It walks the player along the
// cover points with the rig's navigation agent (run, slide into cover, side spots, jumps),
// plays the body's cover animations, pulls the third-person camera back during moves, and
// sets the shooter kit's input flags (it is the kit's input component) from the HUD's
// buttons and the desktop keys. Sits on the player object beside the kit's FPSPlayer.
// The mission controller starts the path; the HUD and the wave managers move it on.
#include <vector>

#include "platform/kit/FPSInput.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"
#include "player/PlayerTypes.h"

namespace vk {
class Animator;
class AudioSource;
class CameraControl;
class FPSPlayer;
class NavAgent;
class PlayerWalker;
class Rigidbody;
}  // namespace vk
class CoverPoint;

/// Third-person camera offsets of the cover path (a plain record).
struct OffSets {
    vk::Vec2 currentOffSet;  ///< While running and in cover; overwritten by StartPath.
    vk::Vec2 slideOffSet;    ///< While sliding into a cover point whose isSlideOffset is set.
};
VORNEK_RECORD(OffSets, FIELD(currentOffSet), FIELD(slideOffSet))

class InputControl : public vk::FPSInput {
public:
    static inline const char* runString = "Run";
    static inline const char* coverString = "Cover";
    static inline const char* jumpString = "Jump";
    static inline const char* leftrightString = "LeftRight";
    static inline const char* victoryString = "Victory";

    /// The first controller created (the player's body reaches the controller through it).
    static inline vk::Ref<InputControl> instance;

    vk::Ref<vk::FPSPlayer> FPSPlayerComponent;
    vk::Ref<vk::Entity> sprayParticles;
    vk::Ref<vk::AudioSource> SpraySource;
    vk::Ref<vk::Entity> joystick;
    // fireHold ... deadzone: the kit's input flags (FPSInput).
    vk::Ref<vk::Entity> HangBtn, sitBtn, sprayBtn;
    /// The enemy that can be tied up now (its component has the operation "Hang_Enemy").
    vk::Ref<vk::Behaviour> EnemyToHang;
    PlayerState playerState = PlayerState::Idle;
    Cover currentCover = Cover::None;
    vk::Ref<vk::Animator> animator;
    std::vector<vk::Ref<CoverPoint>> coverPoints;
    float agentStoppingDistace = 1.f;
    int currentPoint = 0;
    vk::Vec3 coverAngel;
    vk::Quat lookRotation;
    bool isJump = false;
    vk::Ref<vk::NavAgent> agent;
    OffSets offSets;
    vk::Ref<vk::Rigidbody> rb;
    bool nextPath = false;
    float initialDistance = 0.f;
    float backwardDistance = 2.f;
    float backwardTime = 0.5f;

    void OnCreate() override;
    void Start() override;
    void Update() override;

    void StartPath();
    void NextDestination();
    void LeftDestination();
    void RightDestination();
    void LeftCover();
    void RightCover();
    void MiddleCover();
    void Fire(bool isTrue);
    void RelodWeapon();
    void ZoomWeapon();
    void SelectGrenade(bool isHold);
    void SelectNextWeapon(bool isTrue) { selectNextPress = isTrue; }
    void SelectPreviousWeapon(bool isTrue) { selectPrevPress = isTrue; }
    void MoveForward(bool isTrue) { forwardHold = isTrue; }
    void Crouch(bool isTrue) { crouchHold = isTrue; }
    void ChangeGameType();
    void HangEnemy(bool isTie);
    void EnemyHanged();
    void Spray(bool isSpray);
    void SprayParticlesFunc(vk::Entity* sprayObj) { sprayParticles = sprayObj; }
    void MyAnimation(bool isTrue);
    bool IsCrouch() const;
    vk::Vec3 GetPlayerDestination() const;
    bool GetIsJump() const;
    void SetAgent(bool isTrue, float Speed);
    void SetCameraOffSet(vk::Vec2 _offSet);
    void SetHeadBobbing(bool isTrue);
    void SetCameraBackward();
    void VictoryAnimation();
    void RunAnimation();
    void CoverAnimation();
    void JumpAnimation();
    void LeftRightAnimation();
    void SetParamaterDisable();
    void SetVolume();

    /// The controller routine: one step of playerState a frame until Cover or Shoot.
    vk::Routine PlayerPath();
    vk::Routine _Reload();
    vk::Routine StandUp();
    vk::Routine IncreaseCameraDistace();

private:
    vk::Routine Step();
    vk::Routine SlideIn();
    vk::Routine Settle(bool fromFirstStep);
    vk::Routine Leave();
    vk::CameraControl* KitCamera() const;
    vk::PlayerWalker* Walker() const;
    vk::Animator* Anim();
    void SetLayer3(float weight);
    void FaceDirection(vk::Vec3 d);
    void FacePoint(vk::Vec3 p);
    void ShowCoverButtons(bool show);
    CoverPoint* Current() const;
    void RestartPath();
};
