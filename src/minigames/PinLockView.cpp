/*
 * Copies each source's local x and y to its image; with the default origin and scale, x = 2 lands
 * at -400 + 2 * 110 = -180.
 */
#include "minigames/PinLockView.h"

#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/UiRect.h"

VORNEK_REFLECT(PinLockView, FIELD(pairs), FIELD(origin), FIELD(canvasUnitsPerUnit), METHOD(Place));

void PinLockView::Place() {
    for (auto& p : pairs) {
        if (!p.source || !p.image) continue;
        const vk::Vec3 at = p.source->localPosition();
        p.image->anchorOffset = origin + vk::Vec2{at.x, at.y} * canvasUnitsPerUnit;
    }
}
