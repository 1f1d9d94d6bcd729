#include "app/BotMiniGames.h"

#include <cmath>
#include <cstdio>

#include "app/BotPress.h"
#include "core/GameController.h"
#include "core/UIController.h"
#include "enemies/EncounterStart.h"
#include "enemies/WavesManager.h"
#include "minigames/CodePanel.h"
#include "minigames/ComputerHack.h"
#include "minigames/Door_controller.h"
#include "minigames/LockScript.h"
#include "minigames/PinLockView.h"
#include "platform/anim/Animator.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "player/CoverPoint.h"
#include "player/InputControl.h"

namespace vk::app {
namespace {

// Fingers clear of the battle bot's.
constexpr int kDoorFinger = 110, kLockFinger = 111, kColumnFinger = 112;  // columns: 112 ... 116
constexpr double kReaction = 0.08;   // seconds a person takes to answer what they see
constexpr double kTapPause = 0.12;   // seconds between two taps of one finger

bool Shown(const Entity* e) { return e && e->activeInHierarchy(); }
bool ShownText(const Text* t) { return t && t->entity()->activeInHierarchy(); }

/// The button under `root` whose caption reads `caption` (as a player finds a key).
Button* Captioned(Entity* root, const std::string& caption) {
    for (Button* b : root->GetComponentsInChildren<Button>())
        if (Text* t = b->GetComponentInChildren<Text>(); t && t->text == caption) return b;
    return nullptr;
}

}  // namespace

void BotMiniGames::Say(const std::string& line) const {
    std::printf("bot %7.1fs  %s\n", Time::timeAsDouble, line.c_str());
    std::fflush(stdout);
}

bool BotMiniGames::CoverIsClear(GameController& gc) const {
    InputControl* input = gc.inputControl.get();
    if (!input || input->nextPath || input->currentPoint < 0 || input->currentPoint >= int(input->coverPoints.size()))
        return false;
    if (input->playerState != PlayerState::Cover && input->playerState != PlayerState::Shoot) return false;
    const CoverPoint* here = input->coverPoints[std::size_t(input->currentPoint)].get();
    for (Vornek::EncounterStart* e : FindAll<Vornek::EncounterStart>(true))
        if (e->coverPoint.get() == here)
            return e->started && e->wavesManager && e->wavesManager->totalKilledEnemy >= e->wavesManager->totalNumberOfEnemy;
    return true;
}

bool BotMiniGames::Step(GameController& gc) {
    // A lock screen showing: play it.
    for (ComputerHack* hack : FindAll<ComputerHack>())
        if (Shown(hack->entity())) return PlayHack(*hack);
    for (CodePanel* panel : FindAll<CodePanel>())
        if (Shown(panel->entity())) return PlayCodePanel(*panel);
    for (LockScript* lock : FindAll<LockScript>())
        if (Shown(lock->entity())) return PlayPinLock(*lock);
    panelSeen_ = nullptr;
    lockSaid_ = false;

    int opened = 0;
    for (Door_controller* door : FindAll<Door_controller>(true)) opened += door->anim && door->anim->GetBool("IsOpen");
    while (doorsOpened < opened) {
        Say("door " + std::to_string(++doorsOpened) + " swings open");
        openedAt_ = Time::timeAsDouble;
    }
    // Through the door once it has swung open: on to the next cover.
    if (openedAt_ >= 0 && CoverIsClear(gc)) {
        if (Time::timeAsDouble - openedAt_ < 1.0) return true;
        if (TapButton(FindButton("Canvas/HUD/NextCover"), kDoorFinger)) {
            Say("through the open door: on to the next cover");
            openedAt_ = -1;
        }
        return true;
    }

    // The lock held: close its pop-up (the door button is tried again next).
    Button* ok = FindButton("Canvas/DoorFailPopup/Ok");
    if (ok) {
        Say("the lock held: closing the pop-up to try again");
        TapButton(ok, kDoorFinger);
        return true;
    }
    Button* doorButton = FindButton("Canvas/HUD/DoorButton");
    if (!doorButton || !CoverIsClear(gc)) return false;
    UIController* ui = gc.uiController.get();
    Door_controller* door = ui && ui->Door ? ui->Door->GetComponent<Door_controller>() : nullptr;
    if (door && door->waitingForReport()) return true;
    if (TapButton(doorButton, kDoorFinger)) Say("at a locked door: pressing OPEN DOOR");
    return true;
}

// ---- the laptop hack: stop each column when its target has come into the middle row ----------

bool BotMiniGames::PlayHack(ComputerHack& hack) {
    const double now = Time::timeAsDouble;
    for (int n = 1; n <= ComputerHack::Columns; ++n) {
        Text* label = hack.ButtonTextOf(n);
        Text* target = hack.CodeTextOf(n);
        auto& rows = hack.RowsOf(n);
        Button* button = std::size_t(n - 1) < hack.Btn.size() ? hack.Btn[std::size_t(n - 1)].get() : nullptr;
        if (!label || !target || rows.size() < 3 || !rows[2] || !button) continue;
        double& since = targetSince_[n - 1];
        if (label->text == "HACKED") continue;
        if (label->text == "START") {  // stopped on a miss: let it scroll again
            TapButton(button, kColumnFinger + n - 1);
            since = -1;
            continue;
        }
        if (rows[2]->text != target->text) {
            since = -1;
            continue;
        }
        if (since < 0) since = now;
        // Seen for a moment, well before the next step of the column (every 0.5 s).
        if (now - since >= kReaction && now - since < 0.35) {
            TapButton(button, kColumnFinger + n - 1);
            since = 1e9;  // one tap for this sighting
        }
    }
    return true;
}

// ---- the code panel: type the codes of the laptop note, the first one first -------------------

bool BotMiniGames::PlayCodePanel(CodePanel& panel) {
    if (panelSeen_.get() != &panel) {
        panelSeen_ = &panel;
        hintTried_ = 0;
        typed_ = 0;
        entered_ = false;
        Say("at the code panel: reading the laptop note");
    }
    const std::string display = panel.screenText ? panel.screenText->text : std::string();
    if (entered_) {
        // Wait for the verdict and, after a denial, for the display to clear.
        if (display == "Access Denied") {
            if (typed_ != 0) {
                Say("access denied: trying the note's other code");
                ++hintTried_;
                typed_ = 0;
            }
            return true;
        }
        if (display.empty() && typed_ == 0) entered_ = false;
        return true;
    }
    // The codes a player can read on the note; without a visible note, the panel is paid for.
    std::vector<std::string> codes;
    for (auto& hint : panel.passCodesText)
        if (ShownText(hint.get())) codes.push_back(hint->text);
    if (codes.empty() || hintTried_ >= int(codes.size())) {
        Button* pay = Captioned(panel.entity(), "PAY 500 CASH");
        if (pay && (lastTap_ < 0 || Time::timeAsDouble - lastTap_ > 1.0) && TapButton(pay, kLockFinger)) {
            lastTap_ = Time::timeAsDouble;
            Say("no code to read: paying for the door");
        }
        return true;
    }
    const std::string& code = codes[std::size_t(hintTried_)];
    if (Time::timeAsDouble - lastTap_ < kTapPause) return true;
    if (typed_ < code.size()) {
        if (display.size() != typed_) return true;  // the last key has not landed yet
        if (TapButton(Captioned(panel.entity(), std::string(1, code[typed_])), kLockFinger)) {
            ++typed_;
            lastTap_ = Time::timeAsDouble;
        }
        return true;
    }
    if (display == code && TapButton(Captioned(panel.entity(), "ENTER"), kLockFinger)) {
        Say("typed " + code + ": ENTER");
        entered_ = true;
        lastTap_ = Time::timeAsDouble;
    }
    return true;
}

// ---- the pin lock: tap as the drawn pick comes under a pin that is still down ----------------

bool BotMiniGames::PlayPinLock(LockScript& lock) {
    if (!lockSaid_) {
        lockSaid_ = true;
        openedSeen_ = 0;
        Say("at the pin lock: watching the pick");
    }
    PinLockView* view = lock.entity()->GetComponentInChildren<PinLockView>();
    Button* tap = view ? Captioned(lock.entity(), "TAP") : nullptr;
    if (!view || !tap || view->pairs.empty()) return true;
    // As drawn: the pick is the last picture, the pins the ones before it (after the lock body).
    UiRect* pick = view->pairs.back().image.get();
    if (!pick) return true;
    const float x = pick->anchorOffset.x;
    const float velocity = (x - lastPickX_) / std::max(Time::deltaTime, 1e-4f);
    lastPickX_ = x;
    if (Time::timeAsDouble - lastTap_ < 0.45) return true;  // the stroke is still going
    const float restY = view->origin.y;
    const float ahead = x + velocity * Time::deltaTime;    // where it is when the tap lands
    int open = 0;
    for (std::size_t i = 1; i + 1 < view->pairs.size(); ++i) {
        UiRect* pin = view->pairs[i].image.get();
        if (!pin) continue;
        if (pin->anchorOffset.y > restY + 5.f) {
            ++open;
            continue;
        }
        if (std::abs(pin->anchorOffset.x - ahead) < 0.1f * view->canvasUnitsPerUnit && TapButton(tap, kLockFinger)) {
            lastTap_ = Time::timeAsDouble;
            break;
        }
    }
    if (open > openedSeen_) {
        openedSeen_ = open;
        Say("pin " + std::to_string(open) + " of 5 open");
    }
    return true;
}

}  // namespace vk::app
