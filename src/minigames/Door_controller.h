#pragma once
// Door_controller: a locked door. While the player stands in its trigger the HUD's door
// button shows; pressing it opens the matching mini-game (pin lock, code panel or laptop
// hack), limits the camera's drawing distance to 1 unit and waits for the mini-game's one
// report. Success swings the door open and retires the trigger; failure shows the failure
// pop-up. Either way the view comes back. Sits on the door's trigger object, below the
// object whose animation controller has the bool "IsOpen".
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Routine.h"

namespace vk {
class Animator;
class Entity;
}  // namespace vk
class UIController;

class Door_controller : public vk::Behaviour {
public:
    enum class LockType { pinLock = 0, codeLock = 1, laptopHack = 2 };
    VORNEK_ENUM_IN_CLASS(LockType, pinLock, codeLock, laptopHack)

    vk::Ref<vk::Entity> DoorfailPopup;     ///< Shown when the lock was not beaten.
    vk::Ref<vk::Entity> DoorBtn;           ///< The HUD's open-door button.
    vk::Ref<vk::Entity> PinLockScreen;
    vk::Ref<vk::Entity> CodePanelScreen;
    vk::Ref<vk::Entity> ComputerScreen;
    vk::Ref<vk::Entity> Canvas;            ///< The mission HUD.
    vk::Ref<vk::Entity> fpsCamera;         ///< The first camera below it is adjusted.
    vk::Ref<vk::Entity> particles;         ///< Marker effect at the door.
    vk::Ref<UIController> ui;
    LockType locktype = LockType::pinLock;
    vk::Ref<vk::Entity> laptopMessage;     ///< The laptop note (laptop-hack doors).
    vk::Ref<vk::Entity> laptopDoorTrigger; ///< The laptop's trigger (laptop-hack doors).
    vk::Ref<vk::Animator> anim;            ///< Found at start on this object or a parent.

    /// Drawing distance while a mini-game shows: the world behind it is not drawn.
    static constexpr float HiddenWorldFar = 1.f;

    void DoorBtnClick();
    void UnlockDoor(bool isUnlock);
    vk::Routine ShowCanvas();

    /// A mini-game of this door is open and has not reported yet.
    bool waitingForReport() const { return waiting_; }

    void Start() override;
    void OnTriggerEntered(vk::Collider* other) override;
    void OnTriggerLeft(vk::Collider* other) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    void SetFar(float far);
    void RestoreView();
    bool waiting_ = false;
    float farBefore_ = -1.f;  // the drawing distance before the mini-game limited it
};
