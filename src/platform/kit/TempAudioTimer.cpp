/*
 * Plays one-off sounds at a point from a pool of reusable objects. PlayClipAt takes an inactive
 * object or makes one, places it, sets the clip, activates it and starts a timer that deactivates
 * it after the clip's length, which frees it for reuse. Sounds overlapping in time therefore each
 * hold their own object, and the pool grows to match.
 */
#include "platform/kit/TempAudioTimer.h"

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/kit/KitHooks.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace vk {

void TempAudioTimer::OnCreate() { obj = entity(); }

void TempAudioTimer::OnEnable() {
    if (!aSource) aSource = GetComponent<AudioSource>();
    if (aSource) aSource->volume = KitHooks::EffectsVolume();
}

Routine TempAudioTimer::DeactivateTimer() {
    float seconds = aSource && aSource->clip ? aSource->clip->length() : 0.f;
    co_await Seconds(seconds);
    if (obj) obj->SetActive(false);
}

namespace KitAudio {
namespace {
// Pooled objects of the current world; entries of an earlier world test absent.
std::vector<Ref<Entity>>& Pool() {
    static std::vector<Ref<Entity>> pool;
    return pool;
}

Entity* FreeObject() {
    auto& pool = Pool();
    // Must come first, because the loop below dereferences the entries it visits.
    std::erase_if(pool, [](const Ref<Entity>& r) { return !r; });
    for (auto& r : pool)
        if (!r->activeSelf()) return r.get();
    Entity* go = Entity::Create("Temp audio");
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->playWhenActive = false;
    src->spatialMix = 1.f;
    src->minDistance = 3.f;
    go->AddComponent<TempAudioTimer>();
    pool.push_back(go);
    return go;
}
}  // namespace

void PlayClipAt(std::shared_ptr<AudioClip> clip, Vec3 position, float volumeScale) {
    if (!clip) return;
    Entity* go = FreeObject();
    go->transform()->SetPosition(position);
    auto* timer = go->GetComponent<TempAudioTimer>();
    auto* src = go->GetComponent<AudioSource>();
    src->clip = std::move(clip);
    go->SetActive(true);  // the timer takes the effects volume here
    // Activation has just reset the volume, so scales do not pile up across reuses: 0.8 with a
    // scale of 0.5 gives 0.4.
    src->volume *= volumeScale;
    src->Play();
    timer->RestartRoutine("DeactivateTimer", timer->DeactivateTimer());
}
}  // namespace KitAudio

VORNEK_REFLECT(TempAudioTimer, FIELD(aSource), FIELD(obj), METHOD(DeactivateTimer));

}  // namespace vk
