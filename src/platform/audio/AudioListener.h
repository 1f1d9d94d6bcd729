#pragma once
// AudioListener: the ears of the scene, usually on the main camera. 3D sounds are heard from
// its position and facing; `volume` is the master volume of everything. The audio system
// uses the first enabled listener.
#include "platform/object/Component.h"

namespace vk {

class AudioListener : public Behaviour {
public:
    /// Master volume of all sound, 0..1 (values outside are clamped). Kept across scenes.
    static inline float volume = 1.f;
    /// Silences all sound without changing `volume` (the window is in the background).
    static inline bool muted = false;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vk
