#pragma once
// Tracer: the bright streak of a shot. As a component it draws from its object forward for
// `length` units while its object is active, fading over `lifetime` game seconds after it is
// enabled (weapons show and hide it per shot). `Tracer::Emit` draws a fire-and-forget streak.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace vk {

class Tracer : public Behaviour {
public:
    float length = 30.f;                      ///< Scene units along the object's forward.
    float width = 0.04f;                      ///< Scene units.
    Color color = {1.f, 0.86f, 0.45f, 1.f};
    float lifetime = 0.f;                     ///< Game seconds to fade out after enabling; 0 = stays.

    /// Game time when it was last enabled.
    float enabledAt = 0.f;
    /// Colour now, with the fade applied (alpha 0 once faded out).
    Color CurrentColor() const;

    void OnEnable() override;

    /// A streak from `from` to `to` for `seconds` of game time, fading out.
    static void Emit(Vec3 from, Vec3 to, Color color = {1.f, 0.86f, 0.45f, 1.f}, float width = 0.04f,
                     float seconds = 0.1f);

    struct Streak {
        Vec3 from, to;
        Color color;
        float width;
        float bornAt, seconds;
    };
    /// Emitted streaks still showing (expired ones are dropped here).
    static const std::vector<Streak>& LiveStreaks();
    static void ClearStreaks();
};

}  // namespace vk
