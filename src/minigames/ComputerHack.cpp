/*
 * Runs five columns of scrolling numbers, each driven by its own named routine and stopped by its
 * own button. A column is won when the middle row shows its target at the moment of the stop; the
 * fifth win reports success. The scroll position is held in the row texts themselves, so a
 * restarted column goes on from where it stood. Playing, paying and the video all end in Report,
 * which lets one outcome through per showing and hides the screen.
 */
#include "minigames/ComputerHack.h"

#include "core/SavedKeys.h"
#include "minigames/MiniGameContract.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

VORNEK_REFLECT(ComputerHack,
    FIELD(T1), FIELD(T2), FIELD(T3), FIELD(T4), FIELD(T5),
    FIELD(Code1), FIELD(Code2), FIELD(Code3), FIELD(Code4), FIELD(Code5), FIELD(Msg),
    FIELD(Button1Text), FIELD(Button2Text), FIELD(Button3Text), FIELD(Button4Text), FIELD(Button5Text),
    FIELD(T1Start), FIELD(T1End), FIELD(T2Start), FIELD(T2End), FIELD(T3Start), FIELD(T3End),
    FIELD(T4Start), FIELD(T4End), FIELD(T5Start), FIELD(T5End),
    FIELD(T1Code), FIELD(T2Code), FIELD(T3Code), FIELD(T4Code), FIELD(T5Code), FIELD(Access),
    FIELD(ChkB1), FIELD(ChkB2), FIELD(ChkB3), FIELD(ChkB4), FIELD(ChkB5),
    FIELD(Btn), FIELD(ContinueBtns), FIELD(Tip), FIELD(Laptop_MSg), FIELD(Sounds), FIELD(playSounds),
    METHOD(SystemHackInfo), METHOD(WatchVideo), METHOD(GotAccess), METHOD(EnoughCash),
    METHOD(Btn1Click), METHOD(Btn2Click), METHOD(Btn3Click), METHOD(Btn4Click), METHOD(Btn5Click));

namespace {
constexpr const char* kKind = "laptopHack";
const vk::Color kHackedGreen{0.f, 1.f, 0.f, 1.f};
// Start and stop must use the same name for a column, found at its number minus one.
const char* const kCountNames[] = {"T1Count", "T2Count", "T3Count", "T4Count", "T5Count"};
}  // namespace

// ---- columns by number -----------------------------------------------------------------------

std::vector<vk::Ref<vk::Text>>& ComputerHack::RowsOf(int n) {
    // Columns are numbered from 1, and the lookups here do not check the range, so n must be 1 to
    // 5. Those returning a reference let callers write to the field itself.
    std::vector<vk::Ref<vk::Text>>* all[] = {&T1, &T2, &T3, &T4, &T5};
    return *all[n - 1];
}
vk::Text* ComputerHack::CodeTextOf(int n) const {
    const vk::Ref<vk::Text>* all[] = {&Code1, &Code2, &Code3, &Code4, &Code5};
    return all[n - 1]->get();
}
vk::Text* ComputerHack::ButtonTextOf(int n) const {
    const vk::Ref<vk::Text>* all[] = {&Button1Text, &Button2Text, &Button3Text, &Button4Text, &Button5Text};
    return all[n - 1]->get();
}
bool& ComputerHack::StoppedOf(int n) {
    bool* all[] = {&ChkB1, &ChkB2, &ChkB3, &ChkB4, &ChkB5};
    return *all[n - 1];
}
int& ComputerHack::StartOf(int n) {
    int* all[] = {&T1Start, &T2Start, &T3Start, &T4Start, &T5Start};
    return *all[n - 1];
}
int& ComputerHack::EndOf(int n) {
    int* all[] = {&T1End, &T2End, &T3End, &T4End, &T5End};
    return *all[n - 1];
}
int& ComputerHack::TargetOf(int n) {
    int* all[] = {&T1Code, &T2Code, &T3Code, &T4Code, &T5Code};
    return *all[n - 1];
}

// ---- life ------------------------------------------------------------------------------------------

void ComputerHack::OnEnable() { reported_ = false; }

void ComputerHack::Start() {
    for (int n = 1; n <= Columns; ++n) Range(n);
    // The tip appears once per save, because the key is set as soon as it has been shown.
    if (vk::SaveStore::GetInt(SavedKeys::FirstTimeHack, SavedKeys::FirstTimeHackDefault) == 0) {
        if (Tip) Tip->SetActive(true);
        vk::SaveStore::SetInt(SavedKeys::FirstTimeHack, 1);
    }
}

void ComputerHack::Range(int n) {
    StartOf(n) = vk::Random::Range(0, 1000);
    // The end is one past the last number. From a start of 412 the rows show 412 to 416, the end
    // is 417 and the target is one of those five.
    EndOf(n) = StartOf(n) + Rows;
    TargetOf(n) = vk::Random::Range(StartOf(n), StartOf(n) + Rows);
    if (vk::Text* code = CodeTextOf(n)) code->text = std::to_string(TargetOf(n));
    auto& rows = RowsOf(n);
    for (int i = 0; i < Rows && i < int(rows.size()); ++i)
        if (rows[std::size_t(i)]) rows[std::size_t(i)]->text = std::to_string(StartOf(n) + i);
    StartRoutine(kCountNames[n - 1], Count(n));
}

// One step every half second: each row takes the text of the row below, the bottom row the
// old top one, so the middle row runs through the column's five numbers in turn.
vk::Routine ComputerHack::Count(int n) {
    for (;;) {
        // Waiting comes first, so the opening numbers stand for half a second before they move.
        co_await vk::Seconds(0.5f);
        if (StoppedOf(n)) co_return;
        auto& rows = RowsOf(n);
        // A column without all its rows keeps its numbers still.
        if (rows.size() < std::size_t(Rows)) co_return;
        // Saved before the shift overwrites it. Rows 412, 413, 414, 415, 416 become 413, 414, 415,
        // 416, 412, and the middle one goes from 414 to 415.
        std::string top = rows[0] ? rows[0]->text : std::string();
        for (std::size_t i = 0; i + 1 < std::size_t(Rows); ++i)
            if (rows[i]) rows[i]->text = rows[i + 1] ? rows[i + 1]->text : std::string();
        if (rows[Rows - 1]) rows[Rows - 1]->text = top;
    }
}

// ---- the column buttons ------------------------------------------------------------------------------

void ComputerHack::Btn1Click() { Click(1); }
void ComputerHack::Btn2Click() { Click(2); }
void ComputerHack::Btn3Click() { Click(3); }
void ComputerHack::Btn4Click() { Click(4); }
void ComputerHack::Btn5Click() { Click(5); }

void ComputerHack::Click(int n) {
    vk::Text* label = ButtonTextOf(n);
    bool& stopped = StoppedOf(n);
    if (stopped) {
        if (label) label->text = "STOP";
        // Cleared before the routine starts, since Count ends when it finds the flag set.
        stopped = false;
        StartRoutine(kCountNames[n - 1], Count(n));
    } else {
        stopped = true;
        // The flag alone is read just after each wait, so a stop and start within half a second
        // would leave the old routine running beside the new one, shifting the rows twice as
        // often.
        StopRoutine(kCountNames[n - 1]);
        auto& rows = RowsOf(n);
        vk::Text* middle = rows.size() > 2 ? rows[2].get() : nullptr;
        // The comparison is between texts, so the target must be formatted the same way as the
        // rows.
        if (middle && middle->text == std::to_string(TargetOf(n))) {
            vk::Button* button = std::size_t(n - 1) < Btn.size() ? Btn[std::size_t(n - 1)].get() : nullptr;
            if (button) {
                if (auto* image = button->GetComponent<vk::Image>()) image->color = kHackedGreen;
                // A won column cannot be pressed again, which keeps it stopped and keeps Access
                // from counting it twice.
                button->interactable = false;
            }
            middle->color = kHackedGreen;
            if (label) {
                label->color = kHackedGreen;
                label->text = "HACKED";
            }
            ++Access;
            PlaySound(2);
            if (Access == Columns) SystemHackInfo(true);
        } else {
            // A miss costs nothing; the next press sets the column moving again.
            if (label) label->text = "START";
            PlaySound(1);
        }
    }
    // The click sound comes on every press, on top of the hit or miss sound.
    PlaySound(0);
}

// ---- the report and the shortcuts -----------------------------------------------------------------

void ComputerHack::SystemHackInfo(bool isHacked) { Report(isHacked, MiniGame::Played); }

void ComputerHack::Report(bool isHacked, const char* how) {
    if (reported_) return;  // one report per opening
    // Set before the subscribers are called, so a handler that reports again is turned away.
    reported_ = true;
    MiniGame::TraceResult(kKind, isHacked, how);
    OnSystemHackCallBack.Fire(isHacked);
    // Hiding comes after the callback, and at once, without the keypad's one-second delay.
    entity()->SetActive(false);
}

void ComputerHack::WatchVideo() { Report(true, MiniGame::Video); }
// Traced with the same label as a watched video, so the two look alike in the trace.
void ComputerHack::GotAccess() { Report(true, MiniGame::Video); }

void ComputerHack::EnoughCash() {
    if (reported_) return;  // nothing left to buy: no second debit
    if (MiniGame::PayToSkip(Msg.get())) Report(true, MiniGame::Paid);
}

void ComputerHack::PlaySound(std::size_t index) {
    // A sound that is switched off, out of range or unset is skipped silently.
    if (!playSounds || index >= Sounds.size() || !Sounds[index]) return;
    if (auto* audio = GetComponent<vk::AudioSource>()) audio->PlayOnce(Sounds[index]);
}
