// Graphic: colour, tint and the way to its rectangle and canvas.
#include "platform/ui/Graphic.h"

#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiEvent.h"

namespace vk {

VORNEK_REFLECT(Graphic, FIELD(color), FIELD(catchesPointer));

UiRect* Graphic::rectTransform() const {
    auto* rt = dynamic_cast<UiRect*>(transform());
    if (!rt) {
        // Reported once per object: a graphic on a plain Transform has no rectangle to draw.
        static const Entity* lastReported = nullptr;
        if (lastReported != entity()) {
            lastReported = entity();
            Log::Error("UI: " + UiObjectPath(entity()) +
                            " draws a UI graphic but has a plain Transform; give it a \"UiRect\" "
                            "component (or call UseTransform<UiRect>() before adding the graphic)");
        }
    }
    return rt;
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->entity()->GetComponent<Canvas>()) return c;
    return nullptr;
}

Color Graphic::drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

}  // namespace vk
