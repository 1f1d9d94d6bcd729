#include "enemies/AircraftBomb.h"

#include "platform/kit/ExplosiveObject.h"
#include "platform/runtime/Reflection.h"

namespace Vornek {

VORNEK_REFLECT(AircraftBomb, FIELD(explosion), FIELD(destroyTime));

void AircraftBomb::Start() { explosion = GetComponent<vk::ExplosiveObject>(); }

void AircraftBomb::OnContactBegan(const vk::Collision&) {
    if (struck_ || !explosion) return;
    struck_ = true;
    // One point more than it can take: the kit detonates it.
    explosion->ApplyDamage(explosion->hitPoints + 1.f, transform()->forward(), transform()->position(), transform(),
                           false, false, false);
    vk::Object::Destroy(entity(), destroyTime);
}

}  // namespace Vornek
