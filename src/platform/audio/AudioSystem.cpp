// AudioSystem on OpenAL Soft: voices, device buffers, the listener and the three backends.
// Invariant: a voice exists exactly while its sound plays or is paused; finished sounds are
// retired in Advance, so "has a voice and is not paused" means "is sounding".
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>     // Required for: sources, buffers, listener
#include <AL/alc.h>    // Required for: devices and contexts
#include <AL/alext.h>  // Required for: ALC_SOFT_loopback (headless mixing into memory)

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace vk {
namespace {

// Keeps every sound as a voice in one list, driven either by OpenAL or, without it, by a plain
// clock per voice. Play builds a voice, attaches the clip's cached buffer and appends it. Advance
// drops voices whose source is gone, pushes listener and source settings, mixes if in loopback,
// then retires what has finished. IsPlaying, TimeOf, Seek, SetPaused and Stop find voices in that
// same list by the address of their AudioSource. OpenAL's current context is process-wide, so the
// context has to be made current before OpenAL calls.
constexpr int kMixRate = 44100;         // loopback output rate, Hz
constexpr int kMixChunkFrames = 4096;   // loopback renders at most this many frames per call
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.f;

// Each of these is logged once per run, however many worlds come and go.
void LogOnce(bool& done, const std::string& line) {
    if (done) return;
    done = true;
    Log::Info(line);
}
// g_loggedALError serves both the refused clip in BufferFor and the missing source in Play, so a
// run logs only the first of the two.
bool g_loggedNoDevice = false, g_loggedNoAL = false, g_loggedVoiceCap = false, g_loggedALError = false;

// Our space is left-handed (z forward), OpenAL's right-handed: mirror z.
void ToAL(Vec3 v, float out[3]) { out[0] = v.x; out[1] = v.y; out[2] = -v.z; }

// A pitch of 0 or below becomes 0.01: OpenAL accepts only positive pitches, and a Timing voice
// must keep moving forwards to reach its end. NaN and infinity are caught before the clamp and
// give normal speed.
float ClampedPitch(const AudioSource& s) { return std::isfinite(s.pitch) ? math::Clamp(s.pitch, kMinPitch, kMaxPitch) : 1.f; }

// No destructor frees the OpenAL source, so a voice must pass through Release before it leaves the
// list. In return, moving a voice merely copies the source number, and the vector can grow or
// compact without cutting off a sound.
struct Voice {
    std::uint64_t serial = 0;           // creation order: the oldest one-shot goes first when full
    const AudioSource* owner = nullptr; // identity only; `alive` says whether it still exists
    Ref<AudioSource> alive;
    // Shared ownership keeps the clip's entry in `buffers` from expiring, so DropUnusedBuffers
    // leaves a buffer alone while a voice still has it attached.
    std::shared_ptr<AudioClip> clip;
    bool oneShot = false;
    float volumeScale = 1.f;
    bool paused = false;
    // 0 marks a Timing voice; Sounding, Finished, TimeOf and Seek branch on this instead of asking
    // for the backend.
    ALuint source = 0;                  // OpenAL backends
    double elapsed = 0;                 // Timing backend: clip seconds played
};

}  // namespace

struct AudioSystem::Impl {
    Backend backend = Backend::Timing;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    double pendingFrames = 0;           // loopback frames owed to the mix (fraction carried over)
    std::vector<ALshort> mixBuffer;
    float peak[2] = {0.f, 0.f};
    struct Buffer {
        ALuint id = 0;
        std::weak_ptr<AudioClip> clip;  // expired: no source can play it again, so it may go
    };
    std::unordered_map<std::uint64_t, Buffer> buffers;  // by AudioClip::id
    int buffersMade = 0;
    std::vector<Voice> voices;
    std::vector<Ref<AudioListener>> listeners;
    std::uint64_t nextSerial = 1;

    bool usesAL() const { return context != nullptr; }

    // More than one system may exist for a moment (Install replaces the old one after the new
    // one is made), so every entry point makes its own context current.
    void MakeCurrent() const {
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    bool OpenDevice() {
        device = alcOpenDevice(nullptr);
        if (!device) return false;
        context = alcCreateContext(device, nullptr);
        if (!context) { alcCloseDevice(device); device = nullptr; return false; }
        backend = Backend::Device;
        return true;
    }

    // The functions are looked up with a null device because they are needed before one exists. A
    // step that fails after opening closes the device and nulls it, so Open can go on to Timing
    // with no context set.
    bool OpenLoopback() {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !supported || !render) return false;
        device = open(nullptr);
        if (!device) return false;
        if (!supported(device, kMixRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) { alcCloseDevice(device); device = nullptr; return false; }
        // Name and value pairs, ended by 0. The format has to match what Mix reads back:
        // interleaved left and right 16-bit samples at kMixRate. HRTF is switched off, so no head
        // filtering colours the measured levels.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                ALC_FREQUENCY, kMixRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
        context = alcCreateContext(device, attrs);
        if (!context) { alcCloseDevice(device); device = nullptr; return false; }
        backend = Backend::Loopback;
        return true;
    }

    // `why` carries the first failure into whichever line gets logged, so a run with neither an
    // output device nor loopback reports both facts in one line.
    void Open(Backend preferred) {
        const char* why = nullptr;
        if (preferred == Backend::Device) {
            if (OpenDevice()) return Configure();
            why = "no sound device could be opened";
            preferred = Backend::Loopback;
        }
        if (preferred == Backend::Loopback) {
            if (OpenLoopback()) {
                if (why) LogOnce(g_loggedNoDevice, std::string("AUDIO: ") + why + "; mixing silently in memory instead");
                return Configure();
            }
            why = why ? why : "the OpenAL loopback device is not available";
            LogOnce(g_loggedNoAL, std::string("AUDIO: ") + why + " and OpenAL offers no loopback device; sounds keep their timing but are silent");
        }
        backend = Backend::Timing;
    }

    void Configure() {
        MakeCurrent();
        // Designer distances follow "full volume within minDistance, then minDistance / d".
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(0.f);  // sources carry no velocity; a pitch shift would only come from teleports
    }

    // Uploads a clip on its first use and returns the cached buffer afterwards. 0 means failure
    // and makes Play drop the sound; failures are not cached, so the next Play tries the upload
    // again.
    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = buffers.find(clip->id());
        if (it != buffers.end()) return it->second.id;
        // Counts upload attempts, not live buffers: the 64th, 128th and so on trigger a sweep,
        // while cache hits have already returned above.
        if (++buffersMade % 64 == 0) DropUnusedBuffers();
        ALuint id = 0;
        alGetError();
        alGenBuffers(1, &id);
        const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes, so 2000 stored values are passed as 4000. OpenAL copies the
        // samples here and does not read the clip's memory later.
        alBufferData(id, format, clip->data().data(), ALsizei(clip->data().size() * sizeof(std::int16_t)), clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            if (id) alDeleteBuffers(1, &id);
            LogOnce(g_loggedALError, "AUDIO: OpenAL refused the samples of clip \"" + clip->name() + "\"; it will not sound");
            return 0;
        }
        buffers.emplace(clip->id(), Buffer{id, clip});
        return id;
    }

    // A clip nobody holds any more cannot be attached to a source (voices hold their clip),
    // so its buffer is free to delete.
    void DropUnusedBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Play calls this before the sound starts and Advance calls it again on each step, which is
    // how later changes to the AudioSource reach OpenAL. Both branches set the relative flag,
    // position and rolloff, because spatialMix may cross 0.5 between calls.
    void Apply(Voice& v) {
        const AudioSource* s = v.alive.get();
        if (!s || !v.source) return;
        const float gain = s->mute ? 0.f : math::Clamp01(s->volume) * std::max(0.f, v.volumeScale);
        alSourcef(v.source, AL_GAIN, gain);
        alSourcef(v.source, AL_PITCH, ClampedPitch(*s));
        // One-shots ignore the source's loop flag; otherwise they would never reach the stopped
        // state that retires them.
        alSourcei(v.source, AL_LOOPING, !v.oneShot && s->loop ? AL_TRUE : AL_FALSE);
        // OpenAL has no partial blend: a source is either positioned or plays at the listener.
        if (s->spatialMix >= 0.5f) {
            float p[3];
            ToAL(s->transform()->position(), p);
            // Keeps the reference distance above zero. With ref 2, a listener 8 units away hears 2
            // / 8 = 0.25 of the gain; beyond the maximum distance, which is held at ref or more,
            // the level falls no further.
            const float ref = std::max(s->minDistance, 0.01f);
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(v.source, AL_POSITION, p);
            alSourcef(v.source, AL_REFERENCE_DISTANCE, ref);
            alSourcef(v.source, AL_MAX_DISTANCE, std::max(s->maxDistance, ref));
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.f);
        } else {
            const float zero[3] = {0, 0, 0};
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcefv(v.source, AL_POSITION, zero);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.f);
        }
    }

    // The gain is set before the search, so mute and volume work even without a listener. The
    // first active listener in order of registration wins; if none is active, the last placement
    // stays in force.
    void ApplyListener() {
        alListenerf(AL_GAIN, AudioListener::muted ? 0.f : math::Clamp01(std::isfinite(AudioListener::volume) ? AudioListener::volume : 1.f));
        for (auto& l : listeners) {
            AudioListener* listener = l.get();
            if (!listener || !listener->isActiveAndEnabled()) continue;
            const Transform* t = listener->transform();
            float pos[3], orient[6];
            ToAL(t->position(), pos);
            // OpenAL takes six floats, forward and then up. Our forward (0, 0, 1) becomes (0, 0,
            // -1), the direction OpenAL faces by default.
            ToAL(t->forward(), orient);
            ToAL(t->up(), orient + 3);
            alListenerfv(AL_POSITION, pos);
            alListenerfv(AL_ORIENTATION, orient);
            return;
        }
    }

    // Asks OpenAL for the state, so a sound that ended between two Advance calls already counts as
    // silent although its voice is still in the list.
    bool Sounding(const Voice& v) const {
        if (v.paused) return false;
        if (!v.source) return true;  // Timing: finished voices are already gone
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // Paused voices are ruled out first, so a pause of any length keeps its voice. AL_INITIAL also
    // counts as finished, which clears out a source that never started.
    bool Finished(const Voice& v) const {
        if (v.paused) return false;
        if (!v.source) return false;  // Timing voices finish in Advance
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state == AL_STOPPED || state == AL_INITIAL;
    }

    // The order matters: a source's buffer can be changed only while it is not playing, and OpenAL
    // refuses to delete a buffer that is still attached, which DropUnusedBuffers and Close rely
    // on. Zeroing the number makes a second call harmless.
    void Release(Voice& v) {
        if (v.source) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
            v.source = 0;
        }
    }

    template <class Pred>
    void RemoveVoices(Pred pred) {
        auto end = std::remove_if(voices.begin(), voices.end(), [&](Voice& v) {
            if (!pred(v)) return false;
            Release(v);
            return true;
        });
        voices.erase(end, voices.end());
    }

    // At most one voice can match, because Play removes the source's earlier main voice first.
    // One-shots therefore have no say in TimeOf or Seek.
    Voice* MainVoice(const AudioSource& s) {
        for (auto& v : voices)
            if (v.owner == &s && !v.oneShot) return &v;
        return nullptr;
    }

    void Mix(float seconds) {
        peak[0] = peak[1] = 0.f;
        // The fraction of a frame is carried over so that the mix does not fall behind real time.
        // A step of 1/64 s is 689.0625 frames: 689 are rendered, 0.0625 waits, and the sixteenth
        // such step renders 690.
        pendingFrames += double(seconds) * kMixRate;
        auto frames = static_cast<long long>(pendingFrames);
        pendingFrames -= double(frames);
        int p0 = 0, p1 = 0;
        while (frames > 0) {
            const int n = int(std::min<long long>(frames, kMixChunkFrames));
            mixBuffer.resize(std::size_t(n) * 2);
            render(device, mixBuffer.data(), n);
            for (int i = 0; i < n; ++i) {
                // Widened to int before abs, since 32768, the magnitude of the lowest sample, does
                // not fit in 16 bits.
                p0 = std::max(p0, std::abs(int(mixBuffer[std::size_t(i) * 2])));
                p1 = std::max(p1, std::abs(int(mixBuffer[std::size_t(i) * 2 + 1])));
            }
            frames -= n;
        }
        peak[0] = float(p0) / 32768.f;
        peak[1] = float(p1) / 32768.f;
    }

    void AdvanceTimers(float seconds) {
        for (auto& v : voices) {
            const AudioSource* s = v.alive.get();
            if (v.paused || !s) continue;
            v.elapsed += double(seconds) * ClampedPitch(*s);
        }
        RemoveVoices([](Voice& v) {
            const AudioSource* s = v.alive.get();
            const double length = v.clip->length();
            if (v.elapsed < length) return false;
            // The overshoot is kept, so loops stay in time: in a 2 s clip, 2.25 s played wraps to
            // 0.25. A zero length is excluded because fmod by zero gives NaN.
            if (!v.oneShot && s && s->loop && length > 0) { v.elapsed = std::fmod(v.elapsed, length); return false; }
            return true;
        });
    }

    // Sources go before buffers, which cannot be deleted while attached, and the context goes
    // before its device. The context is first made non-current, as OpenAL does not destroy the
    // current one. Without a context there is nothing to hand back.
    void Close() {
        if (!context) return;
        MakeCurrent();
        for (auto& v : voices) Release(v);
        voices.clear();
        for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.id);
        buffers.clear();
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }
};

AudioSystem::AudioSystem() : AudioSystem(Application::isHeadless() ? Backend::Timing : Backend::Device) {}

AudioSystem::AudioSystem(Backend preferred) : impl_(std::make_unique<Impl>()) { impl_->Open(preferred); }

AudioSystem::~AudioSystem() { impl_->Close(); }

AudioSystem::Backend AudioSystem::backend() const { return impl_->backend; }

int AudioSystem::voiceCount() const { return int(impl_->voices.size()); }

float AudioSystem::lastMixPeak(int channel) const {
    if (channel == 0 || channel == 1) return impl_->peak[channel];
    return std::max(impl_->peak[0], impl_->peak[1]);
}

void AudioSystem::Update(float realSeconds) { Advance(realSeconds); }

void AudioSystem::Advance(float realSeconds) {
    Impl& m = *impl_;
    if (!std::isfinite(realSeconds) || realSeconds < 0.f) realSeconds = 0.f;
    m.MakeCurrent();
    // A destroyed source takes its sounds with it, even if OnDestroy never reached us.
    m.RemoveVoices([](Voice& v) { return !v.alive; });
    if (m.usesAL()) {
        m.ApplyListener();
        for (auto& v : m.voices) m.Apply(v);
        // Mixing precedes the Finished check, so a loopback sound that ends within this step is
        // retired by the same call.
        if (m.backend == Backend::Loopback) m.Mix(realSeconds);
        m.RemoveVoices([&](Voice& v) { return m.Finished(v); });
    } else {
        m.AdvanceTimers(realSeconds);
    }
}

void AudioSystem::Play(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale) {
    Impl& m = *impl_;
    if (!clip || clip->samples() == 0) return;
    m.MakeCurrent();
    // Done before the cap is checked, so a restart reuses its own slot: with 64 voices, this
    // leaves 63 and no one-shot has to make way.
    if (!oneShot) m.RemoveVoices([&](Voice& v) { return v.owner == &source && !v.oneShot; });
    if (int(m.voices.size()) >= kMaxVoices) {
        auto oldest = m.voices.end();
        // The lowest serial among one-shots is the oldest. Main sounds are never evicted; if they
        // fill the list, the new sound is dropped.
        for (auto it = m.voices.begin(); it != m.voices.end(); ++it)
            if (it->oneShot && (oldest == m.voices.end() || it->serial < oldest->serial)) oldest = it;
        if (oldest == m.voices.end()) {
            LogOnce(g_loggedVoiceCap, "AUDIO: " + std::to_string(kMaxVoices) + " sounds already play; \"" + clip->name() + "\" is dropped");
            return;
        }
        m.Release(*oldest);
        m.voices.erase(oldest);
    }
    Voice v;
    v.serial = m.nextSerial++;
    v.owner = &source;
    v.alive = Ref<AudioSource>(&source);
    v.clip = clip;
    v.oneShot = oneShot;
    v.volumeScale = std::isfinite(volumeScale) ? volumeScale : 1.f;
    if (m.usesAL()) {
        const ALuint buffer = m.BufferFor(clip);
        if (!buffer) return;
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            LogOnce(g_loggedALError, "AUDIO: OpenAL has no free source; \"" + clip->name() + "\" is dropped");
            return;
        }
        alSourcei(v.source, AL_BUFFER, ALint(buffer));
        m.Apply(v);
        alSourcePlay(v.source);
    }
    // Appended last, so the early returns above leave no voice without a source in the list.
    m.voices.push_back(std::move(v));
}

// Ends the source's one-shots as well as its main sound, and paused voices too.
void AudioSystem::Stop(const AudioSource& source) {
    impl_->MakeCurrent();
    impl_->RemoveVoices([&](Voice& v) { return v.owner == &source; });
}

void AudioSystem::Forget(const AudioSource& source) { Stop(source); }

void AudioSystem::SetPaused(const AudioSource& source, bool paused) {
    Impl& m = *impl_;
    m.MakeCurrent();
    for (auto& v : m.voices) {
        if (v.owner != &source || v.paused == paused) continue;
        v.paused = paused;
        if (v.source) {
            if (paused) alSourcePause(v.source);
            else alSourcePlay(v.source);  // resumes where it was paused
        }
    }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    impl_->MakeCurrent();
    for (const auto& v : impl_->voices)
        if (v.owner == &source && impl_->Sounding(v)) return true;
    return false;
}

float AudioSystem::TimeOf(const AudioSource& source) const {
    Impl& m = *impl_;
    const Voice* v = m.MainVoice(source);
    if (!v) return 0.f;
    if (!v->source) return float(v->elapsed);
    m.MakeCurrent();
    ALfloat offset = 0.f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &offset);
    return offset;
}

void AudioSystem::Seek(const AudioSource& source, float clipSeconds) {
    Impl& m = *impl_;
    Voice* v = m.MainVoice(source);
    if (!v || !std::isfinite(clipSeconds)) return;
    const float t = math::Clamp(clipSeconds, 0.f, v->clip->length());
    // A Timing voice sought past its end sits exactly at the clip length, so the next Advance
    // retires it, or wraps it to 0 if it loops.
    if (!v->source) { v->elapsed = t; return; }
    m.MakeCurrent();
    alSourcef(v->source, AL_SEC_OFFSET, t);
}

void AudioSystem::AddListener(AudioListener* listener) {
    for (auto& l : impl_->listeners)
        if (l.get() == listener) return;
    impl_->listeners.emplace_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    auto& ls = impl_->listeners;
    ls.erase(std::remove_if(ls.begin(), ls.end(), [&](const Ref<AudioListener>& l) { return !l || l.get() == listener; }), ls.end());
}

}  // namespace vk
