#pragma once
// AudioSystem: the world's audio service. It owns the voices (one per playing sound), hands
// them to OpenAL, and once a frame pushes source settings and the listener's placement and
// retires finished sounds. AudioSource and AudioListener reach it through ServiceOf.
//
// Backends, chosen when it is created:
//  - Device: the default OpenAL output (windowed runs); sounds run on the device's clock.
//  - Loopback: OpenAL mixes into memory, exactly the frame's real seconds per Update
//    (tests that listen to the mix, or windowed with no sound card). Deterministic; silent.
//  - Timing: no OpenAL at all; each voice is a clock with the same observable state
//    (headless runs: bots, benchmarks, tests).
// Audio follows real (unscaled) time: sounds and music keep playing while the time scale is 0.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Services.h"

namespace vk {

class AudioClip;
class AudioSource;
class AudioListener;

class AudioSystem : public AudioService {
public:
    enum class Backend { Device, Loopback, Timing };

    /// Opens the backend that fits the run: headless → Timing (nobody hears it, so nothing is
    /// mixed), windowed → Device; each
    /// falls back to the next (Device → Loopback → Timing) with one "AUDIO: ..." log line.
    AudioSystem();
    /// Opens `preferred`, falling back as above when it cannot (tests force Timing this way).
    explicit AudioSystem(Backend preferred);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Called by the frame loop once a frame with the frame's real (unscaled) seconds.
    void Update(float realSeconds) override;
    /// Advances audio by `realSeconds`: pushes settings, mixes (loopback), retires finished sounds.
    void Advance(float realSeconds);

    Backend backend() const;
    /// Sounds currently playing or paused, over all sources.
    int voiceCount() const;
    /// Loopback only: the loudest sample of the last mix, 0..1, for channel 0 (left),
    /// 1 (right) or -1 (both). 0 with the other backends.
    float lastMixPeak(int channel = -1) const;

    /// Most voices alive at once; a one-shot beyond it replaces the oldest one-shot.
    static constexpr int kMaxVoices = 64;

    // ---- used by AudioSource / AudioListener ----
    void Play(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale);
    void Stop(const AudioSource& source);
    void SetPaused(const AudioSource& source, bool paused);
    bool IsPlaying(const AudioSource& source) const;
    float TimeOf(const AudioSource& source) const;
    void Seek(const AudioSource& source, float clipSeconds);
    /// Drops every voice of a source that is going away.
    void Forget(const AudioSource& source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vk
