// Anchored-position access for tweens (see TweenAnchored.h).
#include "platform/tween/TweenAnchored.h"

#include "platform/object/Transform.h"
#include "platform/ui/UiRect.h"

namespace vk {

// Both functions choose by the transform's runtime type: a UiRect uses its anchorOffset, any other
// transform its local x and y.
Vec2 GetAnchoredPosition(Transform* t) {
    if (auto* rt = dynamic_cast<UiRect*>(t)) {
        rt->SyncPlacement();
        return rt->anchorOffset;
    }
    return {t->localPosition().x, t->localPosition().y};
}

void SetAnchoredPosition(Transform* t, Vec2 p) {
    if (auto* rt = dynamic_cast<UiRect*>(t)) {
        rt->anchorOffset = p;
        return;
    }
    // SetLocalPosition takes all three axes, so the current z is passed back.
    t->SetLocalPosition({p.x, p.y, t->localPosition().z});
}

}  // namespace vk
