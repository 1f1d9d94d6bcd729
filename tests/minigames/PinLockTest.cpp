// The pin lock: the pick's sweep and stroke, pins opened by the pick's touch (through the
// physics triggers), the countdown and its report, and the first-time tips.
#include <algorithm>

#include "MiniGameFixture.h"
#include "core/SavedKeys.h"

namespace vk::test {
namespace {

// Opens a copy of the pin lock and plays it by placing the pick and tapping, with stepped frames
// letting the physics triggers decide which pins open. Open must come first, because it fills the
// members that the helpers and checks read, and a second call points them at the new lock. Pin
// touches feed the pick's key count, and the outcome is read from the lock's countdown fields and
// its result event.
class PinLockTest : public MiniGameTest {
protected:
    LockScript* Open(float totalTime = 30.f) {
        lockGo = Screen("prefabs/pin_lock", false);
        lock = lockGo->GetComponent<LockScript>();
        // Set while the lock is still hidden, because the countdown takes its length when the
        // screen is shown.
        lock->totalTime = totalTime;
        pick = lockGo->GetComponentInChildren<MovingPin>(true);
        pins = lockGo->GetComponentsInChildren<PinUnlock>(true);
        lockGo->SetActive(true);
        StepFrames(1);
        return lock;
    }
    float PickX() const { return pick->transform()->localPosition().x; }
    float PickY() const { return pick->transform()->localPosition().y; }
    /// Puts the pick under x and taps; the sweep stands still during the stroke.
    void StrikeAt(float x) {
        // Only x changes, so the stroke starts from the pick's current height. The tap follows
        // with no frame between, or the sweep would carry the pick off the mark.
        pick->transform()->SetLocalPosition({x, pick->transform()->localPosition().y, pick->transform()->localPosition().z});
        pick->Tap();
        // Longer than a stroke of about 0.4 s, so the pick is down again before the next strike; a
        // tap during a stroke would be ignored.
        StepSeconds(0.5f);
    }
    int OpenPins() const {
        return int(std::count_if(pins.begin(), pins.end(), [](PinUnlock* p) { return p->openUp; }));
    }
    Entity* lockGo = nullptr;
    LockScript* lock = nullptr;
    MovingPin* pick = nullptr;
    std::vector<PinUnlock*> pins;
};

TEST_F(PinLockTest, ThePickSweepsBetweenItsEndsAndAStrokeLiftsItAndBringsItBack) {
    Open();
    ASSERT_EQ(pins.size(), 5u);
    // Both start far outside the sweep, so the first sample replaces them.
    float lo = 100.f, hi = -100.f;
    for (int i = 0; i < 300; ++i) {  // 5 s: more than two sweeps
        StepFrames(1);
        lo = std::min(lo, PickX());
        hi = std::max(hi, PickX());
    }
    // Comes to 0.05, the slack for a turn that falls between two sampled frames.
    const float step = 3.f / 60.f;
    EXPECT_NEAR(lo, MovingPin::SweepLeft, step);
    EXPECT_NEAR(hi, MovingPin::SweepRight, step);

    // A stroke away from every pin: up to about -0.5 and back to -0.8 in some 0.4 s, standing still.
    pick->transform()->SetLocalPosition({1.85f, pick->transform()->localPosition().y, pick->transform()->localPosition().z});
    pick->Tap();
    const float x = PickX();
    float top = -10.f;
    int frames = 0;
    // The limit of 120 frames, 2 s, ends the loop even if the stroke never finishes; the duration
    // check below then fails.
    while (pick->TapChk && frames < 120) {
        StepFrames(1);
        ++frames;
        top = std::max(top, PickY());
        if (frames == 5) pick->Tap();  // a tap during the stroke is ignored
        EXPECT_FLOAT_EQ(PickX(), x) << "the sweep pauses during the stroke";
    }
    EXPECT_NEAR(top, MovingPin::StrokeHigh, 1.5f / 60.f);
    // Allows roughly 21 to 27 frames. A tap at frame 5 that restarted the stroke would give about
    // 29, and a queued second stroke about 48, so both would fail.
    EXPECT_NEAR(frames / 60.f, 0.4f, 0.05f) << "one stroke, however often tapped";
    EXPECT_TRUE(pick->LockChk) << "the sweep resumes";
    EXPECT_EQ(OpenPins(), 0);
}

TEST_F(PinLockTest, APinOpensWhenTheStrokeTouchesItAndOnlyOnce) {
    // Pin 1 stands at x = 2.3; the pick reaches 0.25 to either side of a pin's centre.
    struct Case { float offset; bool opens; };
    const Case cases[] = {{0.f, true}, {0.2f, true}, {-0.2f, true}, {0.3f, false}, {-0.35f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        // Opening a lock saves the tutorial key, so the store is emptied to let each case start as
        // a first run.
        SaveStore::DeleteAll();
        Open();
        StrikeAt(pins[0]->transform()->localPosition().x + c.offset);
        EXPECT_EQ(pins[0]->openUp, c.opens);
        EXPECT_EQ(pick->KeysNo, c.opens ? 1 : 0);
        if (c.opens) {
            StrikeAt(pins[0]->transform()->localPosition().x);
            EXPECT_EQ(pick->KeysNo, 1) << "an open pin counts once";
            // openUp is set by the touch, but the pin still has to rise; isDone and the final
            // height are checked only after this wait.
            StepSeconds(2.5f);
            EXPECT_TRUE(pins[0]->isDone);
            EXPECT_NEAR(pins[0]->transform()->localPosition().y, PinUnlock::OpenHeight, 0.02f);
        }
        Object::Destroy(lockGo);  // the next lock's pick becomes the one the pins tell
        StepFrames(1);
    }
}

TEST_F(PinLockTest, TheFifthPinStopsTheCountdownAndReportsSuccessOnce) {
    // Five strikes of 0.5 s take 2.5 s, well inside the 6 s. The waits at the end run far past 6
    // s, so a countdown still going would add a false report.
    Open(6.f);
    Listener* door = Listen(LockScript::OnPinOverCallBack);
    for (int i = 0; i < 4; ++i) StrikeAt(pins[std::size_t(i)]->transform()->localPosition().x);
    EXPECT_TRUE(door->reports.empty());
    EXPECT_TRUE(lock->timerStart);
    StrikeAt(pins[4]->transform()->localPosition().x);
    EXPECT_EQ(door->reports, std::vector<bool>{true});
    EXPECT_FALSE(lock->timerStart) << "stopped in the same frame";
    EXPECT_TRUE(pick->UnlockChk);
    pick->Tap();
    // With the 0.5 s already spent in the last StrikeAt this makes 1.5 s, just past the hiding
    // delay.
    StepSeconds(1.f);
    EXPECT_FALSE(lockGo->activeSelf()) << "the screen hides 1.25 s after the last pin";
    StepSeconds(10.f);
    EXPECT_EQ(door->reports, std::vector<bool>{true}) << "no late time-over report";
    EXPECT_EQ(Results(), std::vector<std::string>{"pinLock true played"});
}

TEST_F(PinLockTest, TheCountdownShowsWholeSecondsAndFailsTheFirstFrameBelowZero) {
    Open(2.f);
    Listener* door = Listen(LockScript::OnPinOverCallBack);
    StepSeconds(0.25f);  // 1.7 s left
    // About 1.73 s remain, counting the frame stepped in Open. Rounding would show 2 here and 1 in
    // the next check, so the two texts prove the cut.
    EXPECT_EQ(lock->timer->text, "Remaining Time : 1") << "whole seconds, cut toward zero";
    StepSeconds(1.f);    // 0.7 s left
    EXPECT_EQ(lock->timer->text, "Remaining Time : 0") << "the last second reads 0";
    EXPECT_TRUE(door->reports.empty());
    ASSERT_TRUE(StepUntil(1.f, [&] { return !door->reports.empty(); }));
    EXPECT_LT(lock->time, 0.f);
    // Together with the check above, this holds the time within one frame below zero, about
    // -0.0168 to 0, so a report one frame late fails.
    EXPECT_GT(lock->time, -1.f / 60.f - 1e-4f) << "reported on the first frame below zero";
    EXPECT_EQ(door->reports, std::vector<bool>{false});
    EXPECT_TRUE(lock->timeOver);
    EXPECT_FALSE(lockGo->activeSelf()) << "a failed lock hides at once";

    lockGo->SetActive(true);
    StepFrames(1);
    EXPECT_TRUE(lock->timerStart) << "shown again, the countdown starts afresh";
    EXPECT_NEAR(lock->time, 2.f, 0.05f);
}

TEST_F(PinLockTest, TipsAndPinHintsShowOnlyUntilTheFirstLockHasStarted) {
    Open();
    EXPECT_TRUE(pick->TipTexts[0]->activeSelf());
    for (PinUnlock* p : pins) EXPECT_TRUE(p->Img->activeSelf()) << "the pins read the key before the pick saves it";
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::TutorialShown), 1);
    lockGo->SetActive(false);
    // Makes a second lock and points pick and pins at it, so the checks below read the new copy,
    // not the hidden first one.
    Open();  // a later run: the key is saved
    EXPECT_FALSE(pick->TipTexts[0]->activeSelf());
    for (PinUnlock* p : pins) EXPECT_FALSE(p->Img->activeSelf());
}

}  // namespace
}  // namespace vk::test
