/*
 * Tops up the player's owned weapons once, when a "Player" collider enters the trigger or Resupply
 * is called directly. The `taken` flag guards both routes, and the result is logged and traced.
 */
#include "player/AmmoCrate.h"

#include <algorithm>

#include "platform/kit/FPSPlayer.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponManager.h"
#include "platform/object/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace Vornek {

VORNEK_REFLECT(AmmoCrate, FIELD(refillTo), FIELD(contents), FIELD(taken));

int AmmoCrate::Resupply(vk::WeaponManager& weapons) {
    if (taken) return 0;
    // Set before any refill, so the crate is used up even if no weapon needed rounds.
    taken = true;
    int added = 0;
    for (std::size_t i = 0; i < weapons.weaponOrder.size(); ++i) {
        vk::Weapon* w = weapons.WeaponAt(int(i));
        if (!w || !w->haveWeapon || w->ammo >= refillTo) continue;
        // With refillTo 150, a weapon holding 40 adds 110 to the total.
        added += refillTo - w->ammo;
        w->ammo = refillTo;
    }
    if (contents) contents->SetActive(false);
    vk::Log::Info("AMMO: " + entity()->name + " resupplied " + std::to_string(added) + " rounds");
    vk::World::Current().Trace("ammo_resupplied", vk::Value::Object({{"name", entity()->name}, {"rounds", added}}));
    return added;
}

void AmmoCrate::OnTriggerEntered(vk::Collider* other) {
    if (taken || !other || !other->CompareTag("Player")) return;
    auto* player = other->GetComponentInParent<vk::FPSPlayer>();
    vk::WeaponManager* weapons = player ? player->weaponManager.get() : nullptr;
    // Falls back to a WeaponManager found in the world when the player names none.
    if (!weapons) weapons = vk::FindFirst<vk::WeaponManager>();
    if (weapons) Resupply(*weapons);
}

}  // namespace Vornek
