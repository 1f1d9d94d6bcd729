/*
 * Keeps one sound player alive across scenes and routes volumes to the audio sources. OnCreate
 * gathers the scene's sources first, then Start settles which controller is kept and loads the
 * saved volumes, so the setters already have a list to apply them to. Each setter updates the
 * field, the source and the store together.
 */
#include "core/SoundController.h"

#include "core/SavedKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"

namespace Vornek {

VORNEK_REFLECT(SoundController,
    FIELD(audios), FIELD(musicVolume), FIELD(musicSource), FIELD(soundVolume), FIELD(soundSource),
    METHOD(PlayMusic), METHOD(PlaySound), METHOD(SetMusicVolume), METHOD(SetSoundVolume), METHOD(GetSoundList));

SoundController* SoundController::Instance() {
    // Searches only while no controller is stored; Start overwrites the stored one with the
    // controller that is kept.
    if (!_instance) _instance = vk::FindFirst<SoundController>();
    return _instance.get();
}

void SoundController::OnCreate() { GetSoundList(); }

void SoundController::Start() {
    if (isCreated) {
        vk::Object::Destroy(entity());
    } else {
        isCreated = true;
        kept_ = true;
        _instance = this;
        vk::Object::KeepAcrossScenes(entity());
    }
    SetMusicVolume(vk::SaveStore::GetFloat(SavedKeys::MusicVolume, SavedKeys::MusicVolumeDefault));
    SetSoundVolume(vk::SaveStore::GetFloat(SavedKeys::SoundVolume, SavedKeys::SoundVolumeDefault));
}

void SoundController::OnDestroy() {
    // Only the kept controller clears the flag. If a discarded copy did so, the next scene's copy
    // would take itself for the first and be kept as well.
    if (kept_) isCreated = false;
}

void SoundController::GetSoundList() {
    soundsList.clear();
    // The music source is left out because SetSoundVolume writes the effects volume to this whole
    // list. Sources created later join only when the list is gathered again.
    for (vk::AudioSource* s : vk::FindAll<vk::AudioSource>())
        if (s != musicSource.get()) soundsList.push_back(s);
}

std::shared_ptr<vk::AudioClip> SoundController::GetClip(SoundType type) const {
    // The first entry of the type that has a clip wins; entries without one are passed over.
    for (auto& a : audios)
        if (a.type == type && a.clip) return a.clip;
    return nullptr;
}

void SoundController::PlayMusic(SoundType type) {
    if (!musicSource) return;
    musicSource->clip = GetClip(type);
    musicSource->Play();
}

void SoundController::PlaySound(SoundType type) {
    if (!soundSource) return;
    if (auto clip = GetClip(type)) soundSource->PlayOnce(clip);
}

void SoundController::SetMusicVolume(float vol) {
    musicVolume = vol;
    if (musicSource) musicSource->volume = vol;
    vk::SaveStore::SetFloat(SavedKeys::MusicVolume, vol);
}

void SoundController::SetSoundVolume(float vol) {
    soundVolume = vol;
    if (soundSource) soundSource->volume = vol;
    vk::SaveStore::SetFloat(SavedKeys::SoundVolume, vol);
    // Entries are references that may have gone empty since the list was gathered, hence the
    // check.
    for (auto& s : soundsList)
        if (s) s->volume = vol;
}

}  // namespace Vornek
