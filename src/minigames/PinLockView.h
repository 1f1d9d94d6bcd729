#pragma once
// PinLockView: draws the pin lock on its screen's canvas. The pick, the pins and the lock
// body are objects of the lock (moved by MovingPin and PinUnlock, touching through their
// colliders); each frame this places one image per object at the object's local x, y in
// lock units, scaled to canvas units around `origin`. Sits on the lock's drawing area.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"

namespace vk {
class Transform;
class UiRect;
}  // namespace vk

class PinLockView : public vk::Behaviour {
public:
    /// One lock object and the image that shows it.
    struct Pair {
        vk::Ref<vk::Transform> source;  ///< A pick, pin or lock body of the lock.
        vk::Ref<vk::UiRect> image;      ///< Placed over it each frame.
        VORNEK_RECORD_IN_CLASS(Pair, FIELD(source), FIELD(image))
    };
    std::vector<Pair> pairs;
    vk::Vec2 origin{-400.f, 0.f};  ///< Canvas position (anchored) of the lock's origin.
    float canvasUnitsPerUnit = 110.f;

    /// Places every image now.
    void Place();
    void OnEnable() override { Place(); }
    void OnAfterUpdate() override { Place(); }
};
