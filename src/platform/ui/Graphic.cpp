// Graphic: colour, tint and the way to its rectangle and canvas.
#include "platform/ui/Graphic.h"

#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace vk {

VORNEK_REFLECT(Graphic, FIELD(color), FIELD(raycastTarget));

RectTransform* Graphic::rectTransform() const {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) {
        // Reported once per object: a graphic on a plain Transform has no rectangle to draw.
        static const GameObject* lastReported = nullptr;
        if (lastReported != gameObject()) {
            lastReported = gameObject();
            Debug::LogError("UI: " + UiObjectPath(gameObject()) +
                            " draws a UI graphic but has a plain Transform; give it a \"RectTransform\" "
                            "component (or call UseTransform<RectTransform>() before adding the graphic)");
        }
    }
    return rt;
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

Color Graphic::drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

}  // namespace vk
