#pragma once
// TextureScroll: slides the main texture of the MeshRenderer on its object by `speed` UV
// units per second, so a water or cloud surface moves. The offset wraps to [0, 1).
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace vk {

class TextureScroll : public Behaviour {
public:
    Vec2 speed{0.02f, 0.01f};  ///< UV units per second along u and v.

    void Update() override;
};

}  // namespace vk
