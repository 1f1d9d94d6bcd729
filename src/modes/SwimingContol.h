#pragma once
// SwimingContol: the swimmer of the swim-and-dive mission. After the level-start pop-up the
// jump button dives it into the water; the joystick's vertical axis sets its speed toward
// `destPoint`, the touch pad turns it; a "Metal" object explodes and fails the mission, the
// "EntryPoint" climbs it out and completes it. A walking variant moves it along a path.
// Lives on the object with the Animator (its animation events call the operations here),
// a NavAgent, an AudioSource and a trigger collider.
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"

class GameController;
namespace vk {
class Animator;
class AudioClip;
class Joystick;
class NavAgent;
class TouchPad;
}  // namespace vk

enum class NormalBehaviour { swim, walk };
VORNEK_ENUM(NormalBehaviour, swim, walk)

class SwimingContol : public vk::Behaviour {
public:
    NormalBehaviour behaviour = NormalBehaviour::swim;
    vk::Ref<vk::Animator> anim;
    vk::Ref<vk::NavAgent> agent;
    vk::Ref<vk::Joystick> joyStick;          ///< Its vertical axis drives the speed.
    vk::Ref<vk::TouchPad> touchPad;          ///< Its horizontal axis turns the swimmer.
    vk::Ref<vk::Transform> destPoint;        ///< Where swimming and walking forward lead.
    vk::Ref<vk::Transform> destPoint2;       ///< Where walking backward leads.
    vk::Ref<vk::Entity> camera;              ///< Carries the SmoothFollow whose height is driven here.
    vk::Ref<vk::Entity> canvas;              ///< The mode's UI, hidden at completion.
    bool isJump = false;                     ///< The dive is in progress.
    float cameraHieght = 0.f;
    bool isWalk = false;
    vk::Ref<vk::Entity> jumpButton;
    vk::Ref<vk::Entity> rainObject;
    vk::Ref<GameController> gc;              ///< Found in the scene when not set.
    std::vector<vk::Ref<vk::Transform>> playerPosition;  ///< Read by nothing.
    std::vector<vk::Ref<vk::Transform>> TargetPoints;    ///< Read by nothing.
    vk::Ref<vk::Entity> levelStartPopup;
    std::shared_ptr<vk::AudioClip> jumpInWater;
    std::shared_ptr<vk::AudioClip> swim;
    vk::Ref<vk::Entity> pausePanel;
    vk::Quat temp1, temp2, temp3;            ///< Read by nothing.
    float xPlayerValue = 0.f, yPlayerValue = 0.f;  ///< Smoothed joystick axes.
    float xplayerTouchValue = 0.f;
    float x = 0.f, y = 0.f;                  ///< Raw joystick axes.
    vk::Ref<vk::Entity> waterSplash;         ///< Particles played at water entry.
    vk::Ref<vk::Transform> splashPoint;      ///< Read by nothing.
    bool isClimb = false;
    vk::Ref<vk::Transform> climbtoPoint;
    vk::Ref<vk::Entity> ExplosionEffect;     ///< Copied where a metal object is touched.
    vk::Quat targetAngle;
    float angleX = 0.f, angleZ = 0.f, angleY = 0.f;
    float tempSpeed = 0.f;

    /// Agent speed for walking input `y` (y ≠ 0): forward above 0.2 gets +2, backward below
    /// −0.2 gets +3, weak backward input stops (an agent speed is never negative).
    static float WalkSpeed(float y);

    void ShowLevelStartPopup();
    void HideLevelStartPopup();
    void DoJump();
    void ActiveRootMotion();
    void DeactiveRootMotion();
    void PlaySwimSound();
    void ActiveWalkControl();
    void OnPauseButtonClick();
    void GameCompletePopUp();
    void DoWalk();
    void Move();
    /// The stick's horizontal or vertical value this frame, the desktop keys included.
    float StickAxis(bool horizontal) const;
    vk::Routine GameFailed();

    void Start() override;
    void Update() override;
    void OnTriggerEntered(vk::Collider* other) override;

private:
    GameController* Controller();
    bool Ended();
    bool ended_ = false;  // the exit or a mine has decided the mission
};
