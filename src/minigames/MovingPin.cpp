#include "minigames/MovingPin.h"

#include "core/SavedKeys.h"
#include "minigames/LockScript.h"
#include "minigames/MiniGameContract.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Text.h"

VORNEK_REFLECT(MovingPin,
    FIELD(Lock), FIELD(Player), FIELD(TipTexts), FIELD(ContinueBtns), FIELD(LockSounds), FIELD(LockChk),
    FIELD(TapChk), FIELD(RChk), FIELD(UChk), FIELD(UnlockChk), FIELD(KeysNo), FIELD(Msg),
    METHOD(Tap), METHOD(KeyCount), METHOD(WatchVideo), METHOD(EnoughCash), METHOD(Unlocked));

void MovingPin::Start() {
    if (!Instance) Instance = this;
    Player = vk::Entity::Find("Player");
    if (vk::SaveStore::GetInt(SavedKeys::TutorialShown) != 1) {
        vk::SaveStore::SetInt(SavedKeys::TutorialShown, 1);
        for (auto& tip : TipTexts)
            if (tip) tip->SetActive(true);
    }
    LockChk = true;
    RChk = true;
}

// Each end is reached when the pick gets to it, not only past it: frame steps can land the
// pick exactly on an end, where a strict test would hold it still for good.
void MovingPin::Update() {
    const float dt = vk::Time::deltaTime;
    vk::Transform* t = transform();
    vk::Vec3 p = t->localPosition();
    if (LockChk) {
        bool left = !RChk;
        if (RChk) {
            if (p.x < SweepRight) p.x += SweepSpeed * dt;
            if (p.x >= SweepRight) {
                RChk = false;
                left = true;  // turns in the same frame
            }
        }
        if (left) {
            if (p.x > SweepLeft) p.x -= SweepSpeed * dt;
            if (p.x <= SweepLeft) RChk = true;
        }
    }
    if (TapChk) {
        bool falling = !UChk;
        if (UChk) {
            if (p.y < StrokeHigh) p.y += StrokeSpeed * dt;
            if (p.y >= StrokeHigh) {
                UChk = false;
                falling = true;
            }
        }
        if (falling) {
            if (p.y > StrokeLow) p.y -= StrokeSpeed * dt;
            if (p.y <= StrokeLow) {
                LockChk = true;  // the sweep resumes in the direction it had
                TapChk = false;
            }
        }
    }
    if (UnlockChk) {
        p.x += PickSlideSpeed * dt;
        if (Lock) Lock->transform()->SetLocalPosition(Lock->transform()->localPosition() + vk::Vec3{LockSlideSpeed * dt, 0.f, 0.f});
    }
    t->SetLocalPosition(p);
}

void MovingPin::Tap() {
    // While opening, a stroke would restart the sweep behind the sliding lock: nothing to win.
    if (TapChk || UnlockChk) return;
    LockChk = false;
    TapChk = true;
    UChk = true;
    PlayLockSound();
}

void MovingPin::KeyCount() {
    KeysNo += 1;
    if (KeysNo != PinCount) return;
    LockChk = false;
    UnlockChk = true;
    StartRoutine("Unlocked", Unlocked());
    if (LockScript::instance) LockScript::instance->PinsUnlocked();
}

vk::Routine MovingPin::Unlocked() {
    PlayLockSound();
    co_await vk::Seconds(1.25f);
    vk::Transform* parent = transform()->parent();
    vk::Transform* screen = parent ? parent->parent() : nullptr;
    if (screen) screen->entity()->SetActive(false);
}

// The shortcuts end the lock as five pins do: the countdown stops and the door is told.
void MovingPin::Shortcut(const char* how) {
    if (UnlockChk || (LockScript::instance && LockScript::instance->reported())) return;
    LockChk = false;
    StartRoutine("Unlocked", Unlocked());
    if (LockScript::instance) LockScript::instance->PinsUnlockedBy(how);
}

void MovingPin::WatchVideo() { Shortcut(MiniGame::Video); }

void MovingPin::EnoughCash() {
    if (UnlockChk || (LockScript::instance && LockScript::instance->reported())) return;
    if (MiniGame::PayToSkip(Msg.get())) Shortcut(MiniGame::Paid);
}

void MovingPin::PlayLockSound() {
    if (!LockScript::instance || !LockScript::instance->playSounds || LockSounds.empty() || !LockSounds[0]) return;
    if (auto* audio = GetComponent<vk::AudioSource>()) audio->PlayOnce(LockSounds[0]);
}
