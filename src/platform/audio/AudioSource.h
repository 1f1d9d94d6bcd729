#pragma once
// AudioSource: plays clips from its object — one main sound (Play, optionally looping) and any
// number of overlapping one-shots (PlayOnce). Positioned in 3D when spatialMix >= 0.5.
// Mixing and timing live in AudioSystem; this component holds the designer settings.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace vk {

class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;  ///< What Play() plays.
    float volume = 1.f;               ///< 0..1, scales every sound of this source.
    float pitch = 1.f;                ///< Playback speed: 2 plays twice as fast and an octave up. Clamped to 0.01..8.
    bool loop = false;                ///< The main sound starts over at its end (one-shots never loop).
    float spatialMix = 0.f;         ///< 0 = 2D (same level everywhere), 1 = 3D (positioned, fades with distance).
    float minDistance = 1.f;          ///< Scene units within which a 3D sound plays at full volume.
    float maxDistance = 500.f;        ///< Scene units beyond which a 3D sound fades no further.
    bool playWhenActive = true;          ///< Play() the clip whenever the source becomes enabled and active.
    bool mute = false;                ///< Silences the source; playback and timing go on.

    /// Starts `clip` from the beginning (restarting it if it plays). Nothing without a clip,
    /// or while the source is disabled or its object inactive.
    void Play();
    /// Plays `oneShot` once over whatever this source already plays, at volume × volumeScale.
    void PlayOnce(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);
    /// Stops the main sound and every one-shot of this source.
    void Stop();
    /// Holds every sound of this source where it is; UnPause resumes them.
    void Pause();
    void UnPause();
    /// True while the main sound or a one-shot of this source is sounding (not while paused).
    /// A sound plays for its clip's length ÷ pitch in real seconds — audio ignores the time
    /// scale, so sounds and music keep playing in a paused game.
    bool isPlaying() const;
    /// Position of the main sound in clip seconds (0 when it is not playing).
    float time() const;
    /// Moves the main sound to `seconds` of its clip.
    void SetTime(float seconds);

    /// Plays `clip` once at a world position from a temporary object that removes itself
    /// when the clip has played.
    static void PlayAtPoint(std::shared_ptr<AudioClip> clip, Vec3 position, float volume = 1.f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace vk
