/*
 * Runs the keypad as a small state machine around the screen text, which serves as both the input
 * buffer and the message line. Enter starts a delayed check that ends in a grant, a retry or an
 * alert, each finished by its own one-second routine. Access is the lock that typing, back and
 * enter all test, while reported_ limits each showing to one outcome. The shortcuts join the same
 * path through Skip.
 */
#include "minigames/CodePanel.h"

#include "minigames/MiniGameContract.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Text.h"

VORNEK_REFLECT(CodePanel,
    FIELD(screenText), FIELD(chanceText), FIELD(enterText), FIELD(msgText), FIELD(mainCode), FIELD(passCodesText),
    FIELD(playSound), FIELD(ContinueBtns), FIELD(falseCode), FIELD(PassCode), FIELD(Access), FIELD(N), FIELD(Audio),
    FIELD(PanelSounds),
    METHOD(OpenPanel), METHOD(GenerateCode), METHOD(BtnPress), METHOD(BackPressed), METHOD(EnterPressed),
    METHOD(CodeLockInfo), METHOD(WatchVideo), METHOD(EnoughCash), METHOD(PlaySounds),
    METHOD(AccessCheck), METHOD(AccessGranted), METHOD(IntruderAlert), METHOD(Retry));

namespace {
constexpr const char* kKind = "codeLock";
const vk::Color kRed{1.f, 0.f, 0.f, 1.f};
const vk::Color kGreen{0.f, 1.f, 0.f, 1.f};
constexpr int kTypingFontSize = 63;
constexpr int kMessageFontSize = 55;
// mainCode has to be this long to be typed in full, as the check compares the whole text.
constexpr std::size_t kCodeLength = 4;

std::string Tries(int n) { return "TRY : " + std::to_string(n); }
}  // namespace

void CodePanel::OnEnable() {
    // Later panels leave the reference alone while it is still set.
    if (!instance) instance = this;
    reported_ = false;
    OpenPanel();
    GenerateCode();
}

void CodePanel::OpenPanel() {
    N = 3;
    if (chanceText) chanceText->text = Tries(N);
    if (screenText) {
        screenText->text.clear();
        screenText->color = kRed;
        screenText->fontSize = kTypingFontSize;
    }
    if (enterText) enterText->color = kRed;
    Audio = GetComponent<vk::AudioSource>();
    // An earlier showing ends with the keypad locked, so it has to be released here.
    Access = false;
}

// The right code stands in the first or the second hint; every other hint is a decoy.
void CodePanel::GenerateCode() {
    const int k = vk::Random::Range(0, 2);
    for (std::size_t i = 0; i < passCodesText.size(); ++i) {
        if (!passCodesText[i]) continue;
        passCodesText[i]->text = int(i) == k ? mainCode : std::to_string(vk::Random::Range(1111, 9999));
    }
}

void CodePanel::BtnPress(const std::string& S) {
    // A fifth digit is refused, as is any key while a result is on the screen.
    if (!screenText || screenText->text.size() > kCodeLength - 1 || Access) return;
    screenText->text += S;
    PlaySounds(0);
    if (screenText->text.size() == kCodeLength) {
        // The fourth digit plays two sounds, the key click and the completion tone.
        if (enterText) enterText->color = kGreen;
        PlaySounds(1);
    }
}

void CodePanel::BackPressed() {
    if (!screenText || screenText->text.empty() || Access) return;
    screenText->text.pop_back();
    // Removing a digit always leaves fewer than four, so the label goes back to red.
    if (enterText) enterText->color = kRed;
    PlaySounds(0);
}

// Each accepted enter runs its own check: a second press within the half second of a wrong
// code costs a second try.
void CodePanel::EnterPressed() {
    // The label's colour is just a hint: a shorter code is checked too and costs a try.
    if (Access) return;
    StartRoutine("AccessCheck", AccessCheck());
    PlaySounds(2);
}

vk::Routine CodePanel::AccessCheck() {
    co_await vk::Seconds(0.5f);
    // The text is read after the wait, so digits changed during that half second count.
    const std::string typed = screenText ? screenText->text : std::string();
    Access = typed == mainCode;
    if (Access) {
        if (screenText) {
            screenText->text = "Access Granted";
            screenText->color = kGreen;
        }
        PlaySounds(3);
        CodeLockInfo(true);
        StartRoutine("AccessGranted", AccessGranted());
    } else {
        N -= 1;
        if (chanceText) chanceText->text = Tries(N);
        // Tries run 3, 2, 1, 0; the third miss reports failure and starts no Retry, so the keypad
        // stays locked until the panel is shown again.
        if (N < 1) {
            if (screenText) screenText->text = "INTRUDER ALERT";
            CodeLockInfo(false);
            StartRoutine("IntruderAlert", IntruderAlert());
            PlaySounds(5);
        } else {
            if (screenText) screenText->text = "Access Denied";
            StartRoutine("Retry", Retry());
            PlaySounds(4);
        }
        // On a mismatch Access has just become false; setting it true locks the keypad while the
        // message shows, and Retry releases it.
        Access = true;
    }
    // Applies to all three messages; Retry or the next opening restores the typing size.
    if (screenText) screenText->fontSize = kMessageFontSize;
}

vk::Routine CodePanel::AccessGranted() {
    co_await vk::Seconds(1.f);
    entity()->SetActive(false);
}

vk::Routine CodePanel::IntruderAlert() {
    co_await vk::Seconds(1.f);
    entity()->SetActive(false);
}

vk::Routine CodePanel::Retry() {
    co_await vk::Seconds(1.f);
    Access = false;
    if (enterText) enterText->color = kRed;
    if (screenText) {
        screenText->fontSize = kTypingFontSize;
        screenText->text.clear();
    }
}

void CodePanel::CodeLockInfo(bool isClear) { Report(isClear, MiniGame::Played); }

void CodePanel::Report(bool isClear, const char* how) {
    if (reported_) return;  // one report per opening
    // Set before the subscribers are called, so a handler that calls back in cannot report twice.
    reported_ = true;
    MiniGame::TraceResult(kKind, isClear, how);
    OnCodeOverCallBack.Fire(isClear);
}

// The shortcuts grant access as a right code does: the door hears of it and the keypad locks.
void CodePanel::Skip(const char* how) {
    if (reported_) return;
    Access = true;
    // A pending check could still cost a try or overwrite the outcome, and a pending Retry would
    // unlock the keypad, so both are stopped.
    StopRoutine("AccessCheck");
    StopRoutine("Retry");
    Report(true, how);
    StartRoutine("AccessGranted", AccessGranted());
}

void CodePanel::WatchVideo() { Skip(MiniGame::Video); }

void CodePanel::EnoughCash() {
    // Tested before paying, so a panel that has already reported takes no money.
    if (reported_) return;
    if (MiniGame::PayToSkip(msgText.get())) Skip(MiniGame::Paid);
}

void CodePanel::PlaySounds(int n) {
    if (!playSound || n < 0 || std::size_t(n) >= PanelSounds.size() || !PanelSounds[std::size_t(n)]) return;
    if (Audio) Audio->PlayOnce(PanelSounds[std::size_t(n)]);
}
