#pragma once
// TempAudioTimer: the temporary one-shot audio object of the kit (a shot, an explosion, an
// impact played at a spot). When its object is enabled its source takes the game's effects
// volume; DeactivateTimer, started when the clip plays, deactivates the object after the
// clip's length so the object can be reused. KitAudio::PlayClipAt manages the pool.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {

class AudioSource;

class TempAudioTimer : public Behaviour {
public:
    Ref<AudioSource> aSource;  ///< Found on the object when not set.
    Ref<Entity> obj;       ///< Its own object, taken when created.

    /// Waits the clip's length in game seconds, then deactivates the object.
    Routine DeactivateTimer();

    void OnCreate() override;
    void OnEnable() override;
};

namespace KitAudio {
/// Plays `clip` once at a world position from a pooled temporary audio object (3D sound at
/// the effects volume × volumeScale). Nothing without a clip.
void PlayClipAt(std::shared_ptr<AudioClip> clip, Vec3 position, float volumeScale = 1.f);
}  // namespace KitAudio

}  // namespace vk
