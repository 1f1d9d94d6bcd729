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
    /// A cover-path soldier's hit zone the bullet steers to (the soldier ducks and shifts
    /// behind its wall during the slow-motion flight); none: it flies straight on.
    vk::Ref<vk::Transform> target;

    void HideCam();
    void RegainItems() { regainCheck = true; }
    /// Ends the shot without a kill: hides the bullet, brings the HUD back 1 s later.
    void Miss();
    /// Steers the bullet to `zone` (nullptr: straight flight). Should the zone be gone before
    /// the bullet arrives, it still flies to where the zone was last and ends there as a hit.
    void SetTarget(vk::Transform* zone);

    void Start() override;
    void Update() override;
    void OnFixedStep() override;
    void OnAfterUpdate() override;
    void OnTriggerEntered(vk::Collider* other) override;

private:
    void HideBullet();
    /// The end of a hit: the effect over `struck` (or over the bullet when the soldier is
    /// already gone), the kill, the HUD back 4 s later.
    void Arrive(vk::Entity* struck);
    bool homing_ = false;       // SetTarget gave a zone
    vk::Vec3 targetPoint_;      // where that zone is (or was last)
};
