/*
 * Builds small worlds, by hand or from scene files it writes itself, and checks clip lookup,
 * volume handling, the single surviving sound controller and the timing of a screen fade. The
 * sound tests share state through the static SaveStore, so their fixture empties it first and each
 * test starts without saved volumes. The fader test uses the plain world fixture and only steps
 * time, sampling the image's colour as it goes.
 */
#include "WorldFixture.h"
#include "core/SavedKeys.h"
#include "core/ScreenFader.h"
#include "core/SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Image.h"

namespace vk::test {
namespace {

using Vornek::SoundController;
using Type = SoundController::SoundType;

class SoundTest : public WorldTest {
protected:
    void SetUp() override { SaveStore::DeleteAll(); }
};

TEST_F(SoundTest, TheFirstEntryOfATypeThatHasAClipIsPlayed) {
    auto* sc = Make("Sound")->AddComponent<SoundController>();
    auto a = AudioClip::Silence("a", 0.2f), b = AudioClip::Silence("b", 0.2f);
    // The entry without a clip comes first and two clips follow for the same type, so stopping at
    // the first type match would give null and taking the last match would give b.
    sc->audios = {{"no clip", Type::Click, nullptr}, {"first", Type::Click, a}, {"second", Type::Click, b},
                  {"other", Type::Jump, b}};
    EXPECT_EQ(sc->GetClip(Type::Click), a);
    EXPECT_EQ(sc->GetClip(Type::Jump), b);
    EXPECT_EQ(sc->GetClip(Type::Warning), nullptr);
}

TEST_F(SoundTest, AFreshInstallPlaysAtHalfVolumeAndVolumesAreSaved) {
    Entity* go = Make("Sound");
    // Held inactive while the sources are wired, so the controller becomes active with both
    // already set.
    go->SetActive(false);
    auto* sc = go->AddComponent<SoundController>();
    sc->musicSource = Make("Music")->AddComponent<AudioSource>();
    sc->soundSource = Make("Effects")->AddComponent<AudioSource>();
    auto* other = Make("Other")->AddComponent<AudioSource>();
    go->SetActive(true);
    StepFrames(1);
    EXPECT_FLOAT_EQ(sc->musicSource->volume, 0.5f);
    EXPECT_FLOAT_EQ(sc->soundSource->volume, 0.5f);
    EXPECT_FLOAT_EQ(other->volume, 0.5f) << "every other source of the scene takes the effects volume";
    sc->SetSoundVolume(0.2f);
    sc->SetMusicVolume(0.9f);
    EXPECT_FLOAT_EQ(other->volume, 0.2f);
    // The fallback of -1 is no volume the test sets, so a key that was never written fails the
    // check.
    EXPECT_FLOAT_EQ(SaveStore::GetFloat(SavedKeys::SoundVolume, -1), 0.2f);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat(SavedKeys::MusicVolume, -1), 0.9f);
}

TEST_F(SoundTest, TheControllerOfTheFirstSceneIsKeptAndLaterCopiesGo) {
    const char* scene = R"({"objects": [{"name": "Sound", "components": [
        {"type": "SoundController", "musicSource": "#m/AudioSource", "audios": [{"name": "g", "type": "GamePlay", "clip": null}]}],
        "children": [{"name": "Music", "id": "m", "components": [{"type": "AudioSource", "loop": true}]}]}]})";
    WriteAsset("scenes/A.json", scene);
    WriteAsset("scenes/B.json", scene);
    WriteAsset("build.json", R"({"scenes": ["A", "B"]})");
    world.SetAssetsDir(TempAssets());
    // Differs from the 0.5 of an empty store, so the last check shows that the kept controller
    // took the saved value.
    SaveStore::SetFloat(SavedKeys::MusicVolume, 0.3f);
    ASSERT_NE(world.LoadSceneNow("A"), nullptr);
    StepFrames(1);
    SoundController* kept = SoundController::Instance();
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(world.LoadSceneNow("B"), nullptr);
    StepFrames(2);
    auto all = FindAll<SoundController>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], kept);
    EXPECT_EQ(SoundController::Instance(), kept);
    EXPECT_FLOAT_EQ(kept->musicVolume, 0.3f);
}

TEST_F(WorldTest, TheFaderCoversForAboutASecondHoldsAndClears) {
    Entity* go = Make("Fader");
    auto* image = go->AddComponent<Image>();
    auto* fader = go->AddComponent<Generic::ScreenFader>();
    fader->fadeSpeed = 1.f;
    fader->fadeDelay = 0.5f;
    fader->fadeColor = {0.2f, 0.1f, 0.05f, 0.3f};
    fader->Fade();
    // At speed 1 alpha rises over 0 to 1 s, holds for the 0.5 s delay and falls over 1.5 to 2.5 s,
    // so 2.0 s expects about 0.5.
    struct Sample { float at, alphaMin, alphaMax; } samples[] = {
        {0.5f, 0.4f, 0.6f}, {1.05f, 0.99f, 1.f}, {1.45f, 0.99f, 1.f}, {2.0f, 0.4f, 0.6f}, {2.6f, 0.f, 0.05f}};
    float t0 = float(Time::time);
    for (auto s : samples) {
        // Steps only what is left to the sample's time since t0, so frame rounding does not add up
        // from sample to sample.
        StepSeconds(s.at - (float(Time::time) - t0));
        EXPECT_GE(image->color.a, s.alphaMin) << "at " << s.at;
        EXPECT_LE(image->color.a, s.alphaMax) << "at " << s.at;
        EXPECT_FLOAT_EQ(image->color.r, 0.2f);
    }
    EXPECT_FALSE(fader->IsRoutineRunning("ScreenFade"));
    EXPECT_TRUE(go->activeSelf()) << "the image is left active";
}

}  // namespace
}  // namespace vk::test
