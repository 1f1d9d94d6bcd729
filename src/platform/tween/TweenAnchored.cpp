// Anchored-position access for tweens (see TweenAnchored.h).
#include "platform/tween/TweenAnchored.h"

#include "platform/object/Transform.h"
#include "platform/ui/RectTransform.h"

namespace vk {

Vector2 GetAnchoredPosition(Transform* t) {
    if (auto* rt = dynamic_cast<RectTransform*>(t)) {
        rt->SyncPlacement();
        return rt->anchoredPosition;
    }
    return {t->localPosition.x, t->localPosition.y};
}

void SetAnchoredPosition(Transform* t, Vector2 p) {
    if (auto* rt = dynamic_cast<RectTransform*>(t)) {
        rt->anchoredPosition = p;
        return;
    }
    t->localPosition.x = p.x;
    t->localPosition.y = p.y;
}

}  // namespace vk
