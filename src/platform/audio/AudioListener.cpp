// AudioListener: registers itself with the world's AudioSystem while enabled; the system
// reads its transform every frame.
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace vk {

void AudioListener::OnEnable() {
    if (World* w = World::TryCurrent()) w->ServiceOf<AudioSystem>().AddListener(this);
}

void AudioListener::OnDisable() {
    if (World* w = World::TryCurrent())
        if (auto* sys = w->service<AudioSystem>()) sys->RemoveListener(this);
}

VORNEK_REFLECT(AudioListener);

}  // namespace vk
