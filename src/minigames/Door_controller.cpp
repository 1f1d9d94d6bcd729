/*
 * Carries a locked door from the player's approach to its opening. Entering the trigger offers the
 * button, DoorBtnClick subscribes to the result event of the lock type's mini-game and shows its
 * screen, and UnlockDoor receives the result and undoes what the opening changed. A failure leaves
 * the trigger active for another try. A success deactivates it, and OnDisable then drops the
 * subscriptions. Between SetFar and RestoreView, farBefore_ holds the camera's earlier drawing
 * distance.
 */
#include "minigames/Door_controller.h"

#include "core/UIController.h"
#include "minigames/CodePanel.h"
#include "minigames/ComputerHack.h"
#include "minigames/LockScript.h"
#include "minigames/MiniGameContract.h"
#include "platform/anim/Animator.h"
#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/ui/UiEvent.h"

VORNEK_REFLECT(Door_controller,
    FIELD(DoorfailPopup), FIELD(DoorBtn), FIELD(PinLockScreen), FIELD(CodePanelScreen), FIELD(ComputerScreen),
    FIELD(Canvas), FIELD(fpsCamera), FIELD(particles), FIELD(ui), FIELD(locktype), FIELD(laptopMessage),
    FIELD(laptopDoorTrigger),
    METHOD(DoorBtnClick), METHOD(UnlockDoor), METHOD(ShowCanvas));

namespace {
// Scene references may be unset, and an empty one is skipped, so callers need no checks of their
// own.
void Show(const vk::Ref<vk::Entity>& e, bool on) {
    if (e) e->SetActive(on);
}
const char* KindName(Door_controller::LockType t) {
    switch (t) {
    case Door_controller::LockType::pinLock: return "pinLock";
    case Door_controller::LockType::codeLock: return "codeLock";
    case Door_controller::LockType::laptopHack: return "laptopHack";
    }
    // Reached only by a value outside the three enumerators, which then reads as the pin lock.
    return "pinLock";
}
}  // namespace

void Door_controller::Start() { anim = GetComponentInParent<vk::Animator>(); }

void Door_controller::OnTriggerEntered(vk::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // The last door entered stays in ui->Door; leaving the trigger does not clear it.
    if (ui) ui->Door = entity();
    Show(DoorBtn, true);
    if (anim) anim->SetEnabled(true);
}

void Door_controller::OnTriggerLeft(vk::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    Show(DoorBtn, false);
    if (anim) anim->SetEnabled(false);
}

void Door_controller::DoorBtnClick() {
    vk::Ref<vk::Entity> screen;
    // The handler captures a bare this, so it must not outlive the door: OnDisable and OnDestroy
    // both unsubscribe. A second press adds nothing, because Add keeps the owner's first handler.
    auto handler = [this](bool isUnlock) { UnlockDoor(isUnlock); };
    switch (locktype) {
    case LockType::laptopHack:
        ComputerHack::OnSystemHackCallBack.Add(this, handler);
        screen = ComputerScreen;
        break;
    case LockType::codeLock:
        CodePanel::OnCodeOverCallBack.Add(this, handler);
        screen = CodePanelScreen;
        break;
    case LockType::pinLock:
        LockScript::OnPinOverCallBack.Add(this, handler);
        // Only the pin lock hides the HUD while it is open; UnlockDoor shows it again for every
        // lock type.
        Show(Canvas, false);
        screen = PinLockScreen;
        break;
    }
    if (!screen) {
        vk::Log::Error("MINIGAME: door " + vk::UiObjectPath(entity()) + " has no screen for its lock type " +
                       KindName(locktype) + "; set its screen field in the scene");
        return;
    }
    // Set before the screen is activated, so that code run by the activation already finds the
    // door waiting.
    waiting_ = true;
    MiniGame::TraceOpened(KindName(locktype));
    screen->SetActive(true);
    SetFar(HiddenWorldFar);
}

void Door_controller::UnlockDoor(bool isUnlock) {
    waiting_ = false;
    RestoreView();
    Show(Canvas, true);
    Show(particles, false);
    if (!isUnlock) {
        // The door stays subscribed and its button available: the player may try again.
        Show(DoorfailPopup, true);
        return;
    }
    Show(DoorBtn, false);
    if (anim) {
        // OnTriggerLeft may have switched the animator off, so it is enabled before IsOpen is set.
        anim->SetEnabled(true);
        anim->SetBool("IsOpen", true);
    }
    if (locktype == LockType::laptopHack) {
        Show(laptopMessage, false);
        Show(laptopDoorTrigger, false);
    }
    vk::Transform* door = transform()->parent();
    vk::World::Current().Trace("door_opened", vk::Value::Object({{"name", door ? door->entity()->name : entity()->name},
                                                                 {"kind", KindName(locktype)}}));
    entity()->SetActive(false);  // retires the trigger, and with it the subscriptions
}

vk::Routine Door_controller::ShowCanvas() {
    co_await vk::Seconds(1.f);
    Show(Canvas, true);
}

void Door_controller::OnDisable() { Unsubscribe(); }
void Door_controller::OnDestroy() { Unsubscribe(); }

// Clears all three events whatever locktype says now, since that public field may have changed
// after subscribing; Remove does nothing for an owner that is not listed.
void Door_controller::Unsubscribe() {
    ComputerHack::OnSystemHackCallBack.Remove(this);
    CodePanel::OnCodeOverCallBack.Remove(this);
    LockScript::OnPinOverCallBack.Remove(this);
}

void Door_controller::SetFar(float far) {
    vk::Camera* cam = fpsCamera ? fpsCamera->GetComponentInChildren<vk::Camera>() : nullptr;
    if (!cam) return;
    // Only the first call records the distance. If the button is pressed twice with a distance of
    // 300, the second call finds 300 saved and keeps it; without the test it would save the limit
    // of 1 as the value to restore.
    if (farBefore_ < 0.f) farBefore_ = cam->farClipPlane;
    cam->farClipPlane = far;
}

// The view comes back as it was before the mini-game (each level sets its own distance).
void Door_controller::RestoreView() {
    vk::Camera* cam = fpsCamera ? fpsCamera->GetComponentInChildren<vk::Camera>() : nullptr;
    if (cam && farBefore_ >= 0.f) cam->farClipPlane = farBefore_;
    // A negative value means nothing is saved, so a further result leaves the camera alone and the
    // next opening records afresh.
    farBefore_ = -1.f;
}
