#pragma once
// SkyDiverHelicopter: the skydive's helicopter. Spins its blades, opens its door (by angles or
// through a door animator's "IsOpen"), and once the diver is aboard climbs and flies to the
// drop point at `speed` × the fixed step per frame, where it tells the diver to get ready.
// Registers itself with the diver (SkyDiver::Instance) when created.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"

namespace vk {
class Animator;
}

namespace SkyDiver {

class SkyDiverHelicopter : public vk::Behaviour {
public:
    enum class States { Idle, Fly, Target, Jump };
    VORNEK_ENUM_IN_CLASS(States, Idle, Fly, Target, Jump)

    /// One rotor blade assembly turning about its own axes.
    struct Wings {
        std::string name = "wing";
        vk::Ref<vk::Transform> wingTransform;
        vk::Vec3 rotation;  ///< Degrees per second about the blade's x, y and z.
        VORNEK_RECORD_IN_CLASS(Wings, FIELD(name), FIELD(wingTransform), FIELD(rotation))
    };
    /// A door moved between two local angle sets.
    struct Door {
        std::string name;
        vk::Ref<vk::Transform> doorTransform;
        vk::Vec3 openAngle;   ///< Local Euler angles (degrees) when open.
        vk::Vec3 closeAngle;  ///< Local Euler angles (degrees) when closed.
        VORNEK_RECORD_IN_CLASS(Door, FIELD(name), FIELD(doorTransform), FIELD(openAngle), FIELD(closeAngle))
    };

    States currentState = States::Idle;
    vk::Vec3 cameraPosition;                    ///< Written by the diver: where the camera waits while boarding.
    vk::Ref<vk::Transform> targetPostion;       ///< The drop point (position and local rotation).
    vk::Ref<vk::Transform> playerHoldingPoint;  ///< The hanging point in the door (a child).
    vk::Ref<vk::Transform> ladder;              ///< The diver walks here; hidden once ready to jump.
    float speed = 6.f;                          ///< Flight speed; also the door motion rate.
    std::vector<Wings> wings;
    vk::Vec3 upPosition;                        ///< The climb point.
    vk::Quat lookRotation;                      ///< Heading toward the drop point.
    float currentSpeed = 0.f;                   ///< Read by nothing.
    bool isWingsRotate = false;
    bool isDoorAnimator = false;
    std::vector<Door> doors;
    vk::Ref<vk::Animator> doorAnimator;
    float doorOpenCloseSpeed = 1.f;             ///< Read by nothing: the doors move at `speed`.
    bool isDone = false;
    bool isOpen = false;
    float tempDoorSpeed = 0.f;

    void WingsRotation(bool isTrue);
    void OpenDoor(bool isOpen);
    void Fly();

    vk::Routine Rotation();
    vk::Routine Controller();
    vk::Routine AutomaticDoorSystem();

    void OnCreate() override;

private:
    /// Moves `speed` × fixed step toward `goal`, landing on it; true once there.
    bool MoveToward(vk::Vec3 goal);
};

}  // namespace SkyDiver
