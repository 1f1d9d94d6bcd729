#pragma once
// BulletTravel: the kill-cam bullet. Flies along its forward axis at BulletSpeed (the kill-cam
// sets it per step); entering an enemy's "EnemyBody"/"EnemyHead" volume kills that enemy and
// ends the shot as a hit, crossing "NPC" (and the player's own) volumes changes nothing, and
// any other volume or collider ends it as a miss. Needs a trigger collider and a kinematic
// rigid body on its object.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {
class Collider;
}
class ActionCamera;

class BulletTravel : public vk::Behaviour {
public:
    std::vector<vk::Ref<vk::Transform>> BulletPoints;
    float BulletSpeed = 10.f;
    vk::Vec3 Startingpoint;
    float Distance = 0.f;           ///< Travelled since start, units.
    bool isLastPartActive = false;  ///< The bullet has reached its end (hit or miss).
    vk::Ref<vk::Entity> enemyInBubble;  ///< Template of the hit effect over the enemy.
    vk::Ref<ActionCamera> acamera;
    float fromDistance = 0.f;
    vk::Ref<vk::Entity> init;
    bool regainCheck = false;

    void HideCam();
    void RegainItems() { regainCheck = true; }
    /// Ends the shot without a kill: hides the bullet, brings the HUD back 1 s later.
    void Miss();

    void Start() override;
    void Update() override;
    void OnFixedStep() override;
    void OnAfterUpdate() override;
    void OnTriggerEntered(vk::Collider* other) override;

private:
    void HideBullet();
};
