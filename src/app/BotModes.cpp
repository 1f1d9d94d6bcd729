// The skydive and swim bot: reads the scene (where the diver is, where the target is, which
// controls are on screen) and answers through the controls' own click and pointer handling.
#include "app/BotModes.h"

#include "app/Bot.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/BotPress.h"
#include "modes/SkyDiver.h"
#include "modes/SkyDiverUI.h"
#include "modes/SwimingContol.h"
#include "platform/input/Joystick.h"
#include "platform/input/TouchPad.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace vk::app {
namespace {

using Diver = ::SkyDiver::SkyDiver;
using DiverStates = ::SkyDiver::SkyDiver::States;

constexpr int kStickPointer = 121;  // the finger on a joystick
constexpr int kPadPointer = 122;    // the finger on the swim touch pad
constexpr float kOpenHeight = 80.f;   // height above the target at which the bot opens the parachute
constexpr float kPopupPause = 0.8f;   // seconds a player takes to read a pop-up

const char* StateName(DiverStates s) {
    static const char* names[] = {"Idle", "GetHeli", "OnHeli", "Hang", "Jump", "FreeFall", "Parachute", "ParachuteControl", "Land"};
    return names[int(s)];
}

constexpr int kTapFinger = 120;    // taps on buttons

/// A finger's tap on the first button on `e` or its children, through the UI's hit-testing.
bool Tap(Entity* e) {
    if (!e || !e->activeInHierarchy()) return false;
    Button* b = e->GetComponentInChildren<Button>();
    return b && TapButton(b, kTapFinger);
}

/// A finger held on an on-screen stick, moved to a fraction (-1..1) of its travel.
class StickFinger {
public:
    void Hold(Joystick* stick, Vec2 value, int pointer) {
        auto* rt = stick ? dynamic_cast<UiRect*>(stick->transform()) : nullptr;
        if (!rt || !stick->entity()->activeInHierarchy()) {
            down_ = false;
            return;
        }
        Rect r = rt->rect();
        float range = stick->movementRange > 0.f ? stick->movementRange : 0.5f * std::min(r.width, r.height);
        Vec2 at = rt->LocalToScreen(r.center() + value * (range * 0.98f));
        UiSystem& ui = UiSystem::Get();
        if (!down_) {
            ui.PostPointerDown(pointer, rt->LocalToScreen(r.center()));
            down_ = true;
        }
        ui.PostPointerMove(pointer, at);
        last_ = at;
    }
    void Release(int pointer) {
        if (!down_) return;
        UiSystem::Get().PostPointerUp(pointer, last_);
        down_ = false;
    }

private:
    bool down_ = false;
    Vec2 last_;
};

/// The middle of the first thing on the diver's target layers (the landing mark).
bool LandingTarget(const Diver& d, Vec3& goal) {
    for (Collider* c : FindAll<Collider>())
        if (d.targetLayer.Contains(c->entity()->layer)) {
            goal = c->transform()->position();
            return true;
        }
    return false;
}

class ModesBot : public Behaviour {
public:
    void Update() override;

private:
    bool ClosePopup(Entity* popup);
    void Dive(Diver& d);
    void Steer(Diver& d);
    void Swim(SwimingContol& s);

    DiverStates seenState_ = DiverStates::Idle;
    bool diveAnnounced_ = false;
    bool landed_ = false;
    bool seenJump_ = false;
    double popupSince_ = -1;
    double readySince_ = -1;
    StickFinger stick_;
    bool swimAnnounced_ = false, dived_ = false, swimming_ = false;
    Vec2 padAt_;
    bool padDown_ = false;
};

bool ModesBot::ClosePopup(Entity* popup) {
    if (!popup || !popup->activeInHierarchy()) {
        popupSince_ = -1;
        return false;
    }
    if (popupSince_ < 0) popupSince_ = Time::timeAsDouble;
    if (Time::timeAsDouble - popupSince_ < kPopupPause) return true;
    BotSay("", "closing the start pop-up");
    Tap(popup);
    popupSince_ = -1;
    return true;
}

void ModesBot::Update() {
    if (Time::timeScale <= 0.f) return;
    if (Diver* d = FindFirst<Diver>()) Dive(*d);
    if (SwimingContol* s = FindFirst<SwimingContol>()) Swim(*s);
}

// ---- the skydive -------------------------------------------------------------------------------

void ModesBot::Dive(Diver& d) {
    if (!diveAnnounced_) {
        diveAnnounced_ = true;
        BotSay("", "skydive: %s", d.gamePlayeType == Diver::GamePlayType::OnlyDive ? "hanging in the door" : "walking to the helicopter");
    }
    if (d.currentState != seenState_) {
        seenState_ = d.currentState;
        BotSay("", "diver: %s at height %.1f", StateName(seenState_), d.transform()->position().y);
    }
    ::SkyDiver::SkyDiverUI* ui = d.uiController.get();
    if (!ui) return;
    if (ClosePopup(ui->levelStartPopup.get())) return;
    if (d.readyToJump()) {
        if (readySince_ < 0) readySince_ = Time::timeAsDouble;
        if (Time::timeAsDouble - readySince_ > kPopupPause && Tap(ui->uiElements.jumpButton.get())) {
            BotSay("", "jump");
            seenJump_ = true;
            readySince_ = -1;
        }
        return;
    }
    if (d.currentState == DiverStates::FreeFall) {
        Vec3 goal;
        float height = d.transform()->position().y - (LandingTarget(d, goal) ? goal.y : 0.f);
        if (height < kOpenHeight && Tap(ui->uiElements.parachuteButton.get()))
            BotSay("", "opening the parachute %.1f above the target", height);
        return;
    }
    if (d.currentState == DiverStates::ParachuteControl) {
        Steer(d);
        return;
    }
    if (d.currentState == DiverStates::Land && !landed_ && seenJump_) {
        landed_ = true;
        stick_.Release(kStickPointer);
        BotSay("", "down %s the target", d.isTargetSuccess ? "on" : "off");
    }
}

// Toward the middle of whatever lies on the diver's target layers: turn by the bearing,
// push forward while far, and trade descent for distance on the slider.
void ModesBot::Steer(Diver& d) {
    ::SkyDiver::SkyDiverUI* ui = d.uiController.get();
    Vec3 at = d.transform()->position();
    Vec3 goal;
    if (!LandingTarget(d, goal)) return;
    Vec3 to = goal - at;
    to.y = 0.f;
    float dist = to.length();
    float height = std::max(0.f, at.y - goal.y);
    Vec3 fwd = d.transform()->forward();
    float dyaw = math::AngleDifference(std::atan2(fwd.x, fwd.z) * math::RadToDeg, std::atan2(to.x, to.z) * math::RadToDeg);
    float x = dist > 1.5f ? math::Clamp(dyaw / 25.f, -1.f, 1.f) : 0.f;
    float y = dist > 2.5f ? 1.f : -1.f;
    Joystick* stick = nullptr;
    for (auto& c : ui ? ui->inputControls : std::vector<Ref<Entity>>{})
        if (c && c->activeInHierarchy() && !stick) stick = c->GetComponentInChildren<Joystick>();
    stick_.Hold(stick, {x, y}, kStickPointer);
    if (ui && ui->gravitySlider && ui->gravitySlider->entity()->activeInHierarchy()) {
        // Sink at the rate that brings the diver down where the glide ends: the slider is
        // eased toward it by the gap between the sink rate wanted and the one seen.
        Vec3 vel = d.rb ? d.rb->velocity() : Vec3::zero();
        float ahead = std::max(1.f, std::sqrt(vel.x * vel.x + vel.z * vel.z));
        float sinkWanted = dist > 2.5f ? ahead * height / std::max(dist, 1.f) : 2.f * d.verticalSpeedMax;
        float want = math::Clamp(d.verticalSpeed + (sinkWanted + vel.y) * 0.05f, d.verticalSpeedMin, d.verticalSpeedMax);
        if (std::abs(ui->gravitySlider->value() - want) > 0.02f) ui->gravitySlider->SetValue(want);
    }
}

// ---- the swim ----------------------------------------------------------------------------------

void ModesBot::Swim(SwimingContol& s) {
    if (!swimAnnounced_) {
        swimAnnounced_ = true;
        BotSay("", "swim: waiting at the edge");
    }
    if (ClosePopup(s.levelStartPopup.get())) return;
    if (!dived_ && s.jumpButton && s.jumpButton->activeInHierarchy()) {
        if (readySince_ < 0) readySince_ = Time::timeAsDouble;
        if (Time::timeAsDouble - readySince_ > kPopupPause && Tap(s.jumpButton.get())) {
            BotSay("", "dive");
            dived_ = true;
        }
        return;
    }
    if (!dived_) return;
    bool inWater = s.agent && s.agent->isActiveAndEnabled() && !s.isJump && !s.isClimb;
    if (!inWater) {
        if (s.isClimb) stick_.Release(kStickPointer);
        return;
    }
    if (!swimming_) {
        swimming_ = true;
        BotSay("", "in the water: swimming for the exit");
    }
    stick_.Hold(s.joyStick.get(), {0.f, 1.f}, kStickPointer);
    // Face where the swim goes with a swipe on the touch pad.
    TouchPad* pad = s.touchPad.get();
    auto* rt = pad ? dynamic_cast<UiRect*>(pad->transform()) : nullptr;
    Vec3 v = s.agent->velocity();
    if (!rt || v.lengthSquared() < 0.01f) return;
    Vec3 fwd = s.transform()->forward();
    float dyaw = math::AngleDifference(std::atan2(fwd.x, fwd.z) * math::RadToDeg, std::atan2(v.x, v.z) * math::RadToDeg);
    UiSystem& ui = UiSystem::Get();
    if (!padDown_) {
        padAt_ = rt->LocalToScreen(rt->rect().center());
        ui.PostPointerDown(kPadPointer, padAt_);
        padDown_ = true;
    }
    float dx = math::Clamp(dyaw * 2.f, -30.f, 30.f);
    if (std::abs(dyaw) < 2.f) return;
    padAt_.x += dx;
    Rect r = rt->rect();
    Vec2 lo = rt->LocalToScreen({r.xMin(), r.yMin()}), hi = rt->LocalToScreen({r.xMax(), r.yMax()});
    if (padAt_.x < lo.x + 40.f || padAt_.x > hi.x - 40.f) {  // at the pad's edge: lift and start again
        ui.PostPointerUp(kPadPointer, padAt_);
        padDown_ = false;
        return;
    }
    ui.PostPointerMove(kPadPointer, padAt_);
}

}  // namespace

VORNEK_REFLECT(ModesBot);

void AddModesBot(Entity* bot) {
    if (bot) bot->AddComponent<ModesBot>();
}

}  // namespace vk::app
