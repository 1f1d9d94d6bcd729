#pragma once
// AircraftController: one aircraft of the fleet. A jet (F16) flies from the start airbase to
// the point above its target, drops a bomb and flies on to the end airbase; a helicopter
// (Heli) flies there, sinks until the ground is close below, lets down its rope, drops its
// commandos one after another, winds the rope in and leaves. Both then park hidden under
// the coordinator again. Sent by AircraftCR, which fills the shared flight record.
#include <memory>
#include <string>
#include <vector>

#include "enemies/AircraftTypes.h"
#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/physics/Physics.h"

namespace vk {
class AudioSource;
}

namespace Vornek {

class AIController;
class WavesManager;

class AircraftController : public vk::Behaviour {
public:
    /// A rotor blade or other turning part (a plain record).
    struct Wings {
        std::string name = "wing";
        vk::Ref<vk::Transform> wingTransform;
        vk::Vec3 rotation;  ///< Degrees per second about the part's own axes.
        VORNEK_RECORD_IN_CLASS(Wings, FIELD(name), FIELD(wingTransform), FIELD(rotation))
    };

    AircraftType type = AircraftType::None;
    AircraftWeapons aircraftWeapon = AircraftWeapons::None;
    vk::Ref<vk::AudioSource> audioSource;
    std::shared_ptr<CurrentAirCraft> myData;   ///< The coordinator's flight record (read live).
    HeliState currentState = HeliState::None;
    std::vector<Wings> wing;
    vk::Ref<vk::Transform> bombDropPoint;      ///< Where the bomb appears and how it is turned.
    vk::Quat landRotation;
    vk::Vec3 targetPosition;
    vk::Quat targetRotation;
    float waitTime = 2.f;                      ///< Seconds before the first soldier, between them and after the last.
    float currentWaitTime = 0.f;
    int currentSoldier = 0;
    bool isDone = false;
    vk::Ref<vk::Entity> enemy;
    vk::Ref<AIController> aiController;
    vk::Ref<vk::Transform> commandoRope;       ///< Its local y scale is the rope length; soldiers appear at it.
    float scaleLimit = 4.f;                    ///< Full rope length.
    float ropeDropPickSpeed = 0.1f;            ///< Rope length change per frame.
    vk::Ray ray;
    vk::RayHit hit;
    vk::LayerMask hitMask;                     ///< Ground for the helicopter.
    float hitDistance = 5.f;                   ///< Length of the ground probe.
    bool isHit = false;
    /// The encounter whose commandos this flight drops (set by the coordinator when sent).
    vk::Ref<WavesManager> encounter;
    /// Added to the target point's position (the coordinator's scatter of a bombing run).
    vk::Vec3 aimOffset;

    void Start() override;

    void Attack();
    void SetTarget();
    bool RayCastHit();
    void WingsRotation();

    /// The jet's flight: one step a frame until it is parked again.
    vk::Routine BomberController();
    /// The helicopter's flight: one step a frame until it is parked again.
    vk::Routine SoldierController();

private:
    vk::Routine RunSteps(void (AircraftController::*step)());
    void BomberStep();
    void SoldierStep();
    void DropSoldier();
    void Park();
};

}  // namespace Vornek
