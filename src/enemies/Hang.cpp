/*
 * Trigger and collision events end in the same two handlers, which show or hide the hang button
 * for a dead enemy. Touched also registers this object with the player's input as the one to hang,
 * and Hang_Enemy later carries out the swap.
 */
#include "enemies/Hang.h"

#include "core/GameController.h"
#include "core/UIController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"
#include "player/InputControl.h"

VORNEK_REFLECT(Hang, FIELD(isDie), FIELD(inPut), FIELD(CanHang), FIELD(ui), FIELD(HangedTemplate), METHOD(Hang_Enemy));

UIController* Hang::Ui() {
    // Looked up on first need and then kept; while there is no controller the result is null and
    // the next call tries again.
    if (!ui)
        if (GameController* gc = GameController::Instance()) ui = gc->uiController;
    return ui.get();
}

void Hang::Touched(vk::Entity* other) {
    if (!other || !other->CompareTag("Player") || !isDie || !CanHang) return;
    if (UIController* u = Ui()) u->ShowHangButton();
    if (!inPut) inPut = InputControl::instance;
    if (inPut) inPut->EnemyToHang = this;
}

void Hang::Left(vk::Entity* other) {
    // CanHang is not asked here, so a button already offered is still hidden if CanHang was
    // cleared meanwhile.
    if (!other || !other->CompareTag("Player") || !isDie) return;
    if (UIController* u = Ui()) u->HideHangButton();
}

void Hang::OnTriggerEntered(vk::Collider* other) { Touched(other ? other->entity() : nullptr); }
void Hang::OnTriggerLeft(vk::Collider* other) { Left(other ? other->entity() : nullptr); }
void Hang::OnContactBegan(const vk::Collision& c) { Touched(c.entity); }
void Hang::OnContactEnded(const vk::Collision& c) { Left(c.entity); }

void Hang::Hang_Enemy() {
    if (UIController* u = Ui()) u->HideHangButton();
    entity()->SetActive(false);
    vk::World::Current().Trace("takedown", vk::Value::Object({{"enemy", entity()->name}, {"kind", "balloon"}}));
    if (HangedTemplate)
        vk::Spawn(HangedTemplate.get(), transform()->position(), transform()->localRotation());
}
