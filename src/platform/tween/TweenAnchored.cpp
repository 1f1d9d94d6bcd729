// Anchored-position access for tweens (see TweenAnchored.h).
#include "platform/tween/TweenAnchored.h"

#include "platform/object/Transform.h"

namespace vk {

Vector2 GetAnchoredPosition(Transform* t) { return {t->localPosition.x, t->localPosition.y}; }

void SetAnchoredPosition(Transform* t, Vector2 p) {
    t->localPosition.x = p.x;
    t->localPosition.y = p.y;
}

}  // namespace vk
