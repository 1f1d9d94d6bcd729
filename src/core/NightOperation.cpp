// NightOperation: scales the chosen level's enemies once, before any of them starts.
#include "core/NightOperation.h"

#include "core/GameController.h"
#include "core/LevelHandler.h"
#include "enemies/ShipEnemy.h"
#include "enemies/WavesManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"

namespace Vornek {

VORNEK_REFLECT(NightOperation, FIELD(damageScale), FIELD(crewDamageScale), FIELD(fireRateScale), FIELD(detectorScale));

// Objects wake in the order of the scene file: this one is listed after the controller, which
// has chosen and shown the level by now; the soldiers and crews start in the next frame.
void NightOperation::OnCreate() { Sharpen(); }

void NightOperation::Sharpen() {
    if (done_) return;
    GameController* gc = GameController::Instance();
    LevelHandler* level = gc ? gc->currentLevel.get() : nullptr;
    if (!level) {
        vk::Log::Error("NightOperation: no mission level is chosen yet; place NightOperation after the GameController");
        return;
    }
    done_ = true;
    for (WavesManager* w : level->entity()->GetComponentsInChildren<WavesManager>(true)) w->soldierDamage *= damageScale;
    for (ShipEnemy* e : level->entity()->GetComponentsInChildren<ShipEnemy>(true)) {
        e->damageTopPlayer *= crewDamageScale;
        e->fireRate *= fireRateScale;
        e->DetectorRange *= detectorScale;
    }
}

}  // namespace Vornek
