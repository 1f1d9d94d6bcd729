// Image: designer fields and native sizing; the fill shapes are in ImageFill.cpp and the
// drawing in UiDrawer.cpp.
#include "platform/ui/Image.h"

#include "platform/ui/UiRect.h"

namespace vk {

VORNEK_REFLECT(Image, BASE(Graphic), FIELD(sprite), FIELD(type), FIELD(fillShape), FIELD(fillFraction),
               FIELD(fillClockwise), FIELD(fillStart), FIELD(preserveAspect), METHOD(SetNativeSize));

void Image::SetNativeSize() {
    UiRect* rt = rectTransform();
    if (!rt || !sprite) return;
    Rect r = sprite.rect();
    float unitsPerPixel = 100.f / sprite.pixelsPerUnit();
    rt->anchorMax = rt->anchorMin;
    rt->boxSize = {r.width * unitsPerPixel, r.height * unitsPerPixel};
}

}  // namespace vk
