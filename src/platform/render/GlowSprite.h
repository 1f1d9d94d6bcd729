#pragma once
// GlowSprite: a soft round light sprite facing the camera at its object while the object is
// active — the flame of a muzzle flash, a lamp, a beacon. It adds light to what is behind it
// and flickers in size a little each frame so a flash never looks stamped.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/render/Billboards.h"

namespace vk {

class GlowSprite : public Behaviour {
public:
    float size = 0.5f;                      ///< Scene units across.
    Color color = {1.f, 0.75f, 0.35f, 1.f};
    float flicker = 0.3f;                   ///< Share by which the size varies frame to frame (0 = steady).

    /// The sprite to draw this frame.
    Billboard Sprite() const;
};

}  // namespace vk
