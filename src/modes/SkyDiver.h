#pragma once
// SkyDiver: the diver of the skydive mission. Walks to the helicopter and is flown to the
// drop point (or starts hanging in its door), jumps on the jump button, falls, opens the
// parachute on the parachute button, steers it with the "Horizontal"/"Vertical" axes and
// lands: a landing completes the mission, touching water, a boat or an island fails it.
// After a landing near the ground it hands over to the level's ground phase. Needs a
// Rigidbody, a NavAgent and (on a child) an Animator; drives SkyDiverHelicopter, SkyDiverUI,
// the scene's FollowCamera and the screen fader.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Reflection.h"

namespace vk {
class Animator;
class AudioSource;
class FollowCamera;
class NavAgent;
class Rigidbody;
}  // namespace vk

namespace SkyDiver {

class GroundTarget;
class SkyDiverHelicopter;
class SkyDiverUI;

class SkyDiver : public vk::Behaviour {
public:
    enum class States { Idle, GetHeli, OnHeli, Hang, Jump, FreeFall, Parachute, ParachuteControl, Land };
    VORNEK_ENUM_IN_CLASS(States, Idle, GetHeli, OnHeli, Hang, Jump, FreeFall, Parachute, ParachuteControl, Land)
    enum class GamePlayType { GetHelicopterAndDive, OnlyDive };
    VORNEK_ENUM_IN_CLASS(GamePlayType, GetHelicopterAndDive, OnlyDive)

    vk::Ref<vk::AudioSource> heliAudio;          ///< Helicopter sound; stopped in free fall.
    vk::Ref<vk::Animator> anim;                  ///< Found on the diver (or a child) at start.
    vk::Ref<vk::Rigidbody> rb;
    vk::Ref<vk::NavAgent> agent;
    vk::Ref<vk::FollowCamera> autoCam;           ///< The scene's follow-camera rig; its object is "the camera".
    vk::Ref<SkyDiverHelicopter> heliController;  ///< Set by the helicopter when it is created.
    vk::Ref<SkyDiverUI> uiController;            ///< Set by the skydive UI when it is created.
    static inline vk::Ref<SkyDiver> _instance;
    GamePlayType gamePlayeType = GamePlayType::GetHelicopterAndDive;
    States currentState = States::Idle;
    float jumpForce = 8.f;
    float horizontalSpeed = 8.f;         ///< Read by nothing.
    float verticalSpeed = 1.4f;          ///< Descent drive under the parachute (the slider writes it).
    float freeFallExtraForce = 15.f;     ///< Extra downward drive in free fall.
    float xInput = 0.f, yInput = 0.f;    ///< Last raw steering axes.
    float verticalSpeedMin = 0.f;
    float verticalSpeedMax = 6.f;
    float tiltAngle = 10.f;              ///< Degrees of pitch and roll per unit of input.
    float tiltSpeed = 1.3f;              ///< Rate of turning toward the steering attitude (1/s).
    float focusHitDistance = 8.f;        ///< Ground closer than this below: the focus band.
    float groundHitDistance = 0.2f;      ///< Ground closer than this below: touchdown.
    float forwardHitDistance = 1.f;      ///< Ladder detection and obstacle-ahead rays.
    float cameraMoveSpeed = 15.f;
    float cameraTurnSpeed = 30.f;
    vk::LayerMask heliStairsLayer;
    vk::Ref<vk::Entity> flayerEffect;    ///< Wind effect of fast free fall; optional.
    std::vector<vk::Ref<vk::Transform>> cameraFollowTransform;  ///< At least four follow points.
    float horizontalValue = 0.f;         ///< Forward drive factor set by Move.
    float verticalValue = 0.f;           ///< Read by nothing.
    float followStartAngle = 0.f;
    bool isFocusOn = false;
    int cameraFollowIndex = 0;
    vk::Ref<vk::Transform> hangingTrans;
    bool isSpeedLerp = false;
    vk::Quat targetAngle;
    float angleX = 0.f, angleZ = 0.f, angleY = 0.f;
    float tempSpeed = 0.f;
    vk::Vec3 targetPos;                  ///< Read by nothing.
    float xPlayerValue = 0.f, yPlayerValue = 0.f;
    float playerEulerAngleY = 0.f;       ///< Read by nothing.
    const std::string jumpString = "Jump", parachuteString = "Parachute", horizontalString = "X",
                      verticalString = "Y", groundString = "Ground", coverString = "Cover";
    vk::Ref<vk::Transform> parachuteTransform;
    float startScale = 0.f;
    float endScale = 1.f;
    float tempTime = 0.f;                ///< Parachute growth time; never reset.
    float shakeAmount = 0.1f;
    float shakeDuration = 2.f;
    float _shakeDuration = 0.f;
    float decreaseFactor = 1.f;
    vk::Ref<vk::Transform> cameraTransform;
    vk::Vec3 originalPos;
    vk::LayerMask hitLayer;
    bool isOnGround = false;
    vk::Ray ray;
    vk::RayHit hit;
    bool isLookAt = false;
    float tempLookAtTime = 0.f;
    int followIndex = 0;
    std::vector<vk::Ref<vk::Entity>> ActiveOrDeactiveObjs;
    std::vector<vk::Ref<vk::Transform>> PostionObjects;
    std::vector<vk::Ref<vk::Transform>> RotationObjects;
    bool isTargetCover = false;
    bool isTargetSuccess = false;
    vk::LayerMask targetLayer;
    vk::Ref<GroundTarget> groundCoverTarget;
    /// Ours: the ground phase is a fight that decides the mission. A touchdown under the
    /// parachute then only hands over (the phase's last cover completes the mission, its
    /// loss fails it), and with no way to the cover the hand-over happens where the diver
    /// stands. A touchdown with no hand-over to come completes the mission as before.
    bool isGroundFight = false;

    /// The stored diver, or the first active one in the scene.
    static SkyDiver* Instance();
    /// A follow point by index, clamped to the list (nullptr only when the list is empty).
    vk::Transform* FollowPoint(int index) const;
    /// The content error of a diver with fewer than four follow points ("" when it has them),
    /// naming the object; `vornek check` reports it for divers asleep in a level or a prefab.
    std::string FollowPointsProblem() const;
    /// True between ReadyForJump and the jump: the jump command is taken only then.
    bool readyToJump() const { return readyToJump_; }

    void JumpButton();
    void ParachuteButton();
    void ReadyForJump();
    void ObjectLookAt(vk::Transform* lookAtTransform);
    void CameraLookAt(bool _isLookAt, int _index);
    void NextController(bool isActive);
    void UseInputs();
    void Move(float x, float y);
    void MovePlayer(float x, float y);
    bool IsRaycastHitGround(float hitDistance, vk::LayerMask layerMask, vk::Vec3 startPosition, vk::Vec3 direction);
    void OnGround();
    void ShakeCamera();
    void SwitchCamera(int camIndex, float switchTime);
    void LerpParachuteScale();
    void TakeCover();
    void JumpAniamtion(bool isJump);
    void ParachuteAniamtion(bool isParachute);
    void GroundAnimation(bool isGround);
    void CoverAnimation(bool isCover);
    void HorizontalAnimation(float xValue);
    void VerticalAnimation(float yValue);
    void FlayerEffect(bool isEffect);

    vk::Routine Controller();
    vk::Routine CameraSpeed(float speedMutiply);
    vk::Routine SwitchCameraWait(int index, float wait);
    vk::Routine LookAt();
    vk::Routine ScaleParachute();
    vk::Routine ShakeCameraControl();
    vk::Routine ChangeController();
    vk::Routine CheckCoverAgent();

    void Start() override;
    void OnContactBegan(const vk::Collision& c) override;
    void OnTriggerEntered(vk::Collider* other) override;

private:
    vk::Routine Step();
    void StepIdle();
    void StepGetHeli();
    void StepOnHeli();
    void StepParachuteControl();
    void Touched(vk::Entity* other);
    vk::Entity* CameraObject() const;
    void SetRigTarget(int index);
    void SetAnimBool(const std::string& name, bool value);
    void SetAnimFloat(const std::string& name, float value);
    bool readyToJump_ = false;
    bool landed_ = false;  // touchdown or failure reported: the mission's end is decided
};

}  // namespace SkyDiver
