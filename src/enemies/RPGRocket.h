#pragma once
// RPGRocket: a self-propelled rocket. Speeds up to SpeedMax along its forward on its rigid
// body; at its first contact it shows its hit effect and hurts the soldier hit zone it
// struck (through that zone's DamageManager), sets off the explosive it carries (if any) at
// the spot, then goes. Removed after Lifetime seconds anyway. Each step it also looks ahead
// along its path, so at full speed it strikes a wall's face instead of passing into it.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

class RPGRocket : public vk::Behaviour {
public:
    int Lifetime = 0;               ///< Seconds before it is removed.
    float Speed = 80.f;             ///< Units per second now.
    float SpeedMax = 80.f;          ///< Units per second it speeds up to.
    float SpeedMult = 1.f;          ///< Speed gained per second.
    float damage = 0.f;
    vk::Ref<vk::Entity> hitEffect;
    std::vector<std::string> targetTag;  ///< Designer setting; nothing reads it.

    void Start() override;
    void OnFixedStep() override;
    void OnContactBegan(const vk::Collision& c) override;

    /// The first strike (later ones do nothing): moves to `at`, shows the hit effect, hurts the
    /// zone of `struck`, detonates its own explosive there and removes itself.
    void Strike(vk::Entity* struck, vk::Vec3 at);

private:
    bool struck_ = false;
};
