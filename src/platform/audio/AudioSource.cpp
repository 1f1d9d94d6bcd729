// AudioSource: designer settings and the play controls; the voices themselves belong to the
// world's AudioSystem, which this reaches through ServiceOf on every call.
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace vk {
namespace {
AudioSystem* System() {
    World* w = World::TryCurrent();
    return w ? &w->ServiceOf<AudioSystem>() : nullptr;
}
// Read-only queries must not create the service during world teardown.
AudioSystem* ExistingSystem() {
    World* w = World::TryCurrent();
    return w ? w->service<AudioSystem>() : nullptr;
}
}  // namespace

void AudioSource::Play() {
    AudioSystem* sys = System();
    if (!sys) return;
    if (!isActiveAndEnabled()) {
        Log::Info("AUDIO: Play() on the disabled or inactive audio source of \"" + entity()->name + "\" does nothing; enable it first");
        return;
    }
    if (!clip) { sys->Stop(*this); return; }
    sys->Play(*this, clip, false, 1.f);
}

void AudioSource::PlayOnce(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    AudioSystem* sys = System();
    if (!sys || !oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Info("AUDIO: PlayOnce() on the disabled or inactive audio source of \"" + entity()->name + "\" does nothing; enable it first");
        return;
    }
    sys->Play(*this, std::move(oneShot), true, volumeScale);
}

void AudioSource::Stop() { if (AudioSystem* sys = ExistingSystem()) sys->Stop(*this); }
void AudioSource::Pause() { if (AudioSystem* sys = ExistingSystem()) sys->SetPaused(*this, true); }
void AudioSource::UnPause() { if (AudioSystem* sys = ExistingSystem()) sys->SetPaused(*this, false); }

bool AudioSource::isPlaying() const {
    AudioSystem* sys = ExistingSystem();
    return sys && sys->IsPlaying(*this);
}

float AudioSource::time() const {
    AudioSystem* sys = ExistingSystem();
    return sys ? sys->TimeOf(*this) : 0.f;
}

void AudioSource::SetTime(float seconds) { if (AudioSystem* sys = ExistingSystem()) sys->Seek(*this, seconds); }

void AudioSource::OnEnable() {
    if (playWhenActive && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { if (AudioSystem* sys = ExistingSystem()) sys->Forget(*this); }

void AudioSource::PlayAtPoint(std::shared_ptr<AudioClip> clip, Vec3 position, float volume) {
    if (!clip) return;
    Entity* go = Entity::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = clip;
    src->volume = volume;
    src->spatialMix = 1.f;
    src->Play();
    // Destroy counts game time and the sound real time; the game never runs faster than real
    // time, so the sound has always finished first.
    Object::Destroy(go, clip->length() + 0.1f);
}

VORNEK_REFLECT(AudioSource,
    FIELD(clip), FIELD(volume), FIELD(pitch), FIELD(loop), FIELD(spatialMix), FIELD(minDistance),
    FIELD(maxDistance), FIELD(playWhenActive), FIELD(mute),
    METHOD(Play), METHOD(Stop), METHOD(Pause), METHOD(UnPause));

}  // namespace vk
