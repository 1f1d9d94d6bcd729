// Audio sources: how long a sound plays, loops, overlapping one-shots, pause, stop, enable
// and destroy — on the loopback mixer and on the pure timing model, which must agree — and,
// on the loopback mixer, what actually reaches the mix (volumes, mute, panning, distance).
#include <cmath>
#include <memory>
#include <vector>

#include "WorldFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace vk::test {
namespace {

// 0.56 s: 33.6 frames of 1/60 s, so "still playing" and "done" fall on distinct frames.
constexpr float kClipSeconds = 0.56f;

// Adding 0.5 rounds to the nearest sample count, as the cast truncates: 0.56 s at 22050 Hz gives
// 12348 samples. The default amplitude of 0.5 peaks near 16383, well below full scale.
std::shared_ptr<AudioClip> Tone(float seconds = kClipSeconds, float amplitude = 0.5f, float hz = 440.f) {
    const int rate = 22050;
    std::vector<std::int16_t> s(std::size_t(seconds * rate + 0.5f));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::int16_t(amplitude * 32767.f * std::sin(2.f * math::PI * hz * float(i) / rate));
    return AudioClip::Create("tone", std::move(s), 1, rate);
}

// The results become test name suffixes, which googletest limits to letters, digits and
// underscores, so a new backend needs a case here before it joins the suite.
const char* BackendName(AudioSystem::Backend b) {
    switch (b) {
        case AudioSystem::Backend::Device: return "Device";
        case AudioSystem::Backend::Loopback: return "Loopback";
        case AudioSystem::Backend::Timing: return "Timing";
    }
    return "?";
}

// Each TEST_P runs once per backend with the same frame numbers expected, which is how the mixer
// and the timing model are held to agree.
class AudioSourceTest : public WorldTest, public ::testing::WithParamInterface<AudioSystem::Backend> {
protected:
    void SetUp() override {
        // The world takes ownership and hands back a plain pointer for the tests to query.
        audio = world.Install(std::make_unique<AudioSystem>(GetParam()));
        // The system may end up on another backend than the one asked for. Skipping then avoids
        // passing a test under the wrong backend's name.
        if (audio->backend() != GetParam()) GTEST_SKIP() << "this machine's OpenAL has no loopback device";
    }
    ~AudioSourceTest() override {
        // Both values are static, so a change would otherwise carry over into the next test, even
        // after a failed assertion.
        Time::timeScale = 1.f;
        AudioListener::volume = 1.f;
    }
    // The default clip is built anew on each call. It is assigned after the component is added, so
    // tests start the sound themselves, by Play or by reactivating the object.
    AudioSource* Source(std::shared_ptr<AudioClip> clip = Tone(), const std::string& name = "Speaker") {
        auto* s = Make(name)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    AudioSystem* audio = nullptr;
};

// Frames are 1/60 s, so the end falls at 0.56 / pitch * 60: 33.6, 16.8 and 67.2 frames. The table
// holds the whole frames before that, and one more step must finish the sound.
TEST_P(AudioSourceTest, PlaysForTheClipLengthDividedByPitch) {
    const struct { float pitch; int lastPlayingFrame; } cases[] = {
        {1.f, 33},   // 0.56 s
        {2.f, 16},   // 0.28 s
        {0.5f, 67},  // 1.12 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch);
        AudioSource* s = Source();
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        StepFrames(15);
        // Fifteen frames are 0.25 s of real time, so at pitch 2 the position is 0.5 s into the
        // clip.
        EXPECT_NEAR(s->time(), 0.25f * c.pitch, 0.01f) << "clip seconds, pitch included";
        StepFrames(c.lastPlayingFrame - 15);
        EXPECT_TRUE(s->isPlaying());
        StepFrames(1);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_FLOAT_EQ(s->time(), 0.f);
        EXPECT_EQ(audio->voiceCount(), 0);
        // Removed at once so the next case starts with no source or voice left over.
        Object::DestroyAtOnce(s->entity());
    }
}

// Clearing the flag on a sound already under way must let the current pass finish and then stop.
// The position has to wrap, so it stays below the clip length throughout.
TEST_P(AudioSourceTest, ALoopingSoundPlaysOnUntilTheLoopIsCleared) {
    AudioSource* s = Source();
    s->loop = true;
    s->Play();
    StepFrames(200);  // almost six times the clip
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GE(s->time(), 0.f);
    EXPECT_LT(s->time(), kClipSeconds);
    s->loop = false;
    // A full pass is 33.6 frames, so 35 are enough wherever in the loop the flag was cleared.
    StepFrames(35);  // at most one more pass
    EXPECT_FALSE(s->isPlaying());
}

// One-shots get voices of their own, so isPlaying stays true until the last one ends, not just the
// main sound. The checks at frames 35 and 45 each fall just after an end.
TEST_P(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainSound) {
    AudioSource* s = Source();
    auto shot = Tone();
    s->PlayOnce(shot);
    StepFrames(10);
    s->PlayOnce(shot, 0.5f);
    EXPECT_EQ(audio->voiceCount(), 2) << "two voices at once";
    EXPECT_TRUE(s->isPlaying());
    StepFrames(25);  // the first ended at 33.6 frames
    EXPECT_EQ(audio->voiceCount(), 1);
    EXPECT_TRUE(s->isPlaying());
    StepFrames(10);  // the second at 43.6
    EXPECT_EQ(audio->voiceCount(), 0);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    s->PlayOnce(shot);
    s->PlayOnce(shot);
    // The main sound and two one-shots, all started in the same frame.
    EXPECT_EQ(audio->voiceCount(), 3);
    s->Stop();
    EXPECT_EQ(audio->voiceCount(), 0) << "Stop ends the one-shots too";
    EXPECT_FALSE(s->isPlaying());
}

TEST_P(AudioSourceTest, PlayAgainRestartsTheMainSoundInsteadOfAddingOne) {
    AudioSource* s = Source();
    s->Play();
    StepFrames(20);
    // Without a restart the sound would end 13.6 frames from here; the 33 frames stepped below
    // show that the clock began again.
    s->Play();
    EXPECT_EQ(audio->voiceCount(), 1);
    EXPECT_NEAR(s->time(), 0.f, 0.01f);
    StepFrames(33);
    EXPECT_TRUE(s->isPlaying()) << "timed from the restart";
    StepFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

// Game time stands still, yet the sound ends on the same frame as at normal speed, so its length
// must be counted in unscaled time.
TEST_P(AudioSourceTest, SoundsKeepPlayingWhileTheGameIsPausedAtTimeScaleZero) {
    AudioSource* s = Source();
    Time::timeScale = 0.f;
    s->Play();
    StepFrames(33);
    EXPECT_TRUE(s->isPlaying());
    StepFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_P(AudioSourceTest, PauseHoldsThePlaceAndUnPauseResumesFromIt) {
    AudioSource* s = Source();
    s->Play();
    StepFrames(10);
    s->Pause();
    // A paused sound reports that it is not playing although its voice still exists, so the two
    // queries are not interchangeable.
    EXPECT_FALSE(s->isPlaying());
    const float held = s->time();
    StepFrames(50);
    EXPECT_NEAR(s->time(), held, 1e-3f);
    EXPECT_EQ(audio->voiceCount(), 1) << "a paused sound is kept";
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // 10 frames before the pause and 23 after make 33, the last whole frame of the clip; the 50
    // paused frames must not count.
    StepFrames(23);
    EXPECT_TRUE(s->isPlaying());
    StepFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_P(AudioSourceTest, SeekingMovesTheMainSound) {
    AudioSource* s = Source();
    s->Play();
    // From 0.5 s, 0.06 s of the clip remain, or 3.6 frames: still playing after the third step,
    // done after the fourth.
    s->SetTime(0.5f);
    StepFrames(3);  // 0.05 s left
    EXPECT_TRUE(s->isPlaying());
    StepFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

// Checks three ways of silencing a source: disabling the component, deactivating its object and
// destroying it. Each uses a fresh source after the earlier voices are gone, so a count of 0
// speaks for that source.
TEST_P(AudioSourceTest, DisablingStopsDestroyingForgetsAndDisabledSourcesStaySilent) {
    AudioSource* s = Source();
    s->Play();
    s->PlayOnce(s->clip);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->voiceCount(), 0);
    // Cleared so the message checked below comes from trying to play on a disabled source.
    log.Clear();
    s->Play();
    s->PlayOnce(s->clip);
    EXPECT_EQ(audio->voiceCount(), 0);
    EXPECT_TRUE(log.Contains("AUDIO:"));

    AudioSource* t = Source();
    t->Play();
    t->entity()->SetActive(false);
    EXPECT_EQ(audio->voiceCount(), 0) << "deactivating the object stops it";

    AudioSource* u = Source();
    // Looping rules out the sound simply ending by itself; only the destruction can bring the
    // count to 0.
    u->loop = true;
    u->Play();
    Object::Destroy(u->entity());
    // Destroy is deferred, unlike DestroyAtOnce, so frames must pass before the voice is checked.
    StepFrames(2);
    EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_P(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceBecomesActive) {
    AudioSource* on = Source(Tone(), "On");
    AudioSource* off = Source(Tone(), "Off");
    off->playWhenActive = false;
    for (AudioSource* s : {on, off}) {
        // The clip was assigned after the component became active, so the object is switched off
        // and on to give it an activation with a clip in place. No frame is stepped: the start
        // must be immediate.
        s->entity()->SetActive(false);
        s->entity()->SetActive(true);
    }
    EXPECT_TRUE(on->isPlaying());
    EXPECT_FALSE(off->isPlaying());
}

// A missing clip, a null one-shot, a zero-length clip and a seek with nothing playing must take no
// voice and log no error.
TEST_P(AudioSourceTest, NothingToPlayIsNotAnError) {
    AudioSource* s = Source(nullptr);
    s->Play();
    s->PlayOnce(nullptr);
    s->PlayOnce(AudioClip::Silence("empty", 0.f));
    s->SetTime(3.f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->voiceCount(), 0);
    StepFrames(2);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_P(AudioSourceTest, TooManyOneShotsReplaceTheOldestOnes) {
    AudioSource* s = Source();
    // Ten more than the limit, all in one frame, so the count must stop at kMaxVoices. For the
    // same reason 34 frames outlast every survivor.
    for (int i = 0; i < AudioSystem::kMaxVoices + 10; ++i) s->PlayOnce(s->clip);
    EXPECT_EQ(audio->voiceCount(), AudioSystem::kMaxVoices);
    StepFrames(34);
    EXPECT_EQ(audio->voiceCount(), 0);
}

TEST_P(AudioSourceTest, PlayClipAtPointLeavesNothingBehind) {
    AudioSource::PlayAtPoint(Tone(), {3, 0, 4}, 0.7f);
    // PlayAtPoint returns nothing used here, so the temporary object is looked up by its name;
    // renaming it breaks both lookups.
    Entity* temp = Entity::Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    auto* s = temp->GetComponent<AudioSource>();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->spatialMix, 1.f);
    // The sound ends at 33.6 frames; the rest leave time for the temporary object to be removed.
    StepFrames(45);
    EXPECT_EQ(Entity::Find("One shot audio"), nullptr);
    EXPECT_EQ(audio->voiceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest,
                         ::testing::Values(AudioSystem::Backend::Loopback, AudioSystem::Backend::Timing),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

// ---- what reaches the mix (loopback only) -------------------------------------------------

class AudioMixTest : public WorldTest {
protected:
    void SetUp() override {
        audio = world.Install(std::make_unique<AudioSystem>(AudioSystem::Backend::Loopback));
        if (audio->backend() != AudioSystem::Backend::Loopback) GTEST_SKIP() << "no OpenAL loopback device";
        // Kept so that tests can turn the listener; it is created only once the loopback backend
        // is confirmed.
        ears = Make("Ears")->AddComponent<AudioListener>();
    }
    ~AudioMixTest() override { AudioListener::volume = 1.f; }

    /// The steady mix level of `s` playing a long tone: a few frames to settle, then the peak.
    float Level(int channel = -1) {
        // Every reading moves the world on four frames, so changes to volume or position must be
        // made before calling this.
        StepFrames(4);
        return audio->lastMixPeak(channel);
    }
    // `blend` 0 gives a flat sound and 1 a fully positioned one. Position and blend are set before
    // Play so the first mixed frame already uses them.
    AudioSource* Looping(Vec3 at = {}, float blend = 0.f) {
        auto* s = Make("Speaker")->AddComponent<AudioSource>();
        // 440 Hz for 2 s is 880 whole cycles, so the loop joins without a jump that would disturb
        // the peak.
        s->clip = Tone(2.f);
        s->loop = true;
        s->spatialMix = blend;
        s->transform()->SetPosition(at);
        s->Play();
        return s;
    }
    AudioSystem* audio = nullptr;
    AudioListener* ears = nullptr;
};

// Levels are compared as ratios to the undisturbed sound, so the test doesn't depend on the
// mixer's absolute gain. The factors multiply: master 0.5 and source 0.5 give 0.25.
TEST_F(AudioMixTest, MasterVolumeSourceVolumeMuteAndOneShotScaleAllReachTheMix) {
    AudioSource* s = Looping();
    const float full = Level();
    // Fatal because every ratio below divides by this value.
    ASSERT_GT(full, 0.1f);
    const struct { const char* name; float master, volume; bool mute; float want; } cases[] = {
        {"master half", 0.5f, 1.f, false, 0.5f},
        {"master off", 0.f, 1.f, false, 0.f},
        {"master above one is clamped", 3.f, 1.f, false, 1.f},
        {"source half", 1.f, 0.5f, false, 0.5f},
        {"muted", 1.f, 1.f, true, 0.f},
        {"both halves", 0.5f, 0.5f, false, 0.25f},
    };
    for (const auto& c : cases) {
        AudioListener::volume = c.master;
        s->volume = c.volume;
        s->mute = c.mute;
        EXPECT_NEAR(Level() / full, c.want, 0.03f) << c.name;
        EXPECT_TRUE(s->isPlaying()) << c.name << ": muted or quiet sounds still play";
    }
    // Back to neutral, so the one-shot's own scale is the only thing lowering the level at the
    // end.
    AudioListener::volume = 1.f;
    s->volume = 1.f;
    s->mute = false;
    s->Stop();
    StepFrames(2);
    EXPECT_LT(audio->lastMixPeak(), 1e-3f) << "silence after Stop (the mixer's dither aside)";
    s->PlayOnce(Tone(2.f), 0.5f);
    EXPECT_NEAR(Level() / full, 0.5f, 0.03f) << "one-shot volume scale";
}

// What counts is the side relative to the listener. Facing +x after a 90 degree yaw, the listener
// has +z on the left, so a source at (5, 0, 5) is ahead and to the left. The factor of 1.5 demands
// a clear difference, not just a slight one.
TEST_F(AudioMixTest, PositionedSoundsPanToTheSideTheyAreOnAsTheListenerFaces) {
    const struct { const char* name; Vec3 source; float listenerYaw; bool louderRight; } cases[] = {
        {"source to the right", {5, 0, 0}, 0.f, true},
        {"source to the left", {-5, 0, 0}, 0.f, false},
        {"listener turned round", {5, 0, 0}, 180.f, false},
        {"listener facing +x, source ahead-left", {5, 0, 5}, 90.f, false},
    };
    for (const auto& c : cases) {
        ears->transform()->SetRotation(Quat::Euler(0, c.listenerYaw, 0));
        AudioSource* s = Looping(c.source, 1.f);
        StepFrames(4);
        const float left = audio->lastMixPeak(0), right = audio->lastMixPeak(1);
        if (c.louderRight) EXPECT_GT(right, left * 1.5f) << c.name << " L " << left << " R " << right;
        else EXPECT_GT(left, right * 1.5f) << c.name << " L " << left << " R " << right;
        // A loop left running would add to both channels in the next case.
        Object::DestroyAtOnce(s->entity());
    }
}

TEST_F(AudioMixTest, PositionedSoundsFadeWithDistanceAndFlatOnesDoNot) {
    // Straight ahead, and moved only along z, so panning stays the same and distance alone changes
    // the level.
    AudioSource* s = Looping({0, 0, 2}, 1.f);
    const float near = Level();
    s->transform()->SetPosition({0, 0, 20});
    const float far = Level();
    // The gains are 1/2 at distance 2 and 1/20 at distance 20, a ratio of 0.1.
    EXPECT_NEAR(far / near, 0.1f, 0.02f) << "full within minDistance 1, then minDistance / distance";
    s->minDistance = 20.f;
    // Full volume at distance 20 is twice the 1/2 measured at distance 2.
    EXPECT_NEAR(Level() / near, 2.f, 0.1f) << "within minDistance: full volume";

    // Restored so that distance 200 would cut a positioned sound to 1/200; equal levels then show
    // that the flat mix ignores it.
    s->minDistance = 1.f;
    s->spatialMix = 0.f;
    s->transform()->SetPosition({0, 0, 200});
    const float flatFar = Level();
    s->transform()->SetPosition({0, 0, 0});
    EXPECT_NEAR(flatFar, Level(), 0.01f) << "a 2D sound ignores distance";
}

}  // namespace
}  // namespace vk::test
