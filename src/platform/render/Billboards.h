#pragma once
// Billboards: camera-facing soft sprites (sparks, smoke, glows). Every ParticleSystem's
// particles are drawn this way without asking; anything else that wants sprites registers a
// source, which each frame appends its sprites for the cameras to draw.
#include <functional>
#include <vector>

#include "platform/object/Math.h"

namespace vk {

struct Billboard {
    Vec3 position;       ///< World space centre.
    float size = 0.2f;      ///< Scene units across.
    Color color = Color::white();
    int layer = 0;          ///< Drawn by cameras whose culling mask holds this layer.
    bool glow = false;      ///< Adds light to what is behind (fire, flashes) instead of covering it.
};

namespace Billboards {
/// Appends the sprites to draw this frame to `out`.
using Source = std::function<void(std::vector<Billboard>& out)>;
/// Registers a source; returns an id for RemoveSource.
int AddSource(Source source);
void RemoveSource(int id);
/// Every registered source's sprites, in registration order.
void Collect(std::vector<Billboard>& out);
}  // namespace Billboards

}  // namespace vk
