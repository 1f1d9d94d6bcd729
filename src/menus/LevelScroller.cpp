#include "menus/LevelScroller.h"

#include "platform/runtime/Reflection.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiRect.h"

VORNEK_REFLECT(LevelScroller,
    FIELD(ContentList), FIELD(MoveLeft), FIELD(MoveOut), FIELD(Scale1), FIELD(scale2), FIELD(scale3),
    FIELD(CurrentIndex), METHOD(LeftMove), METHOD(RightMove));

void LevelScroller::LeftMove() {
    if (CurrentIndex < int(ContentList.size()) - 2) ++CurrentIndex;
    for (int i = 0; i < int(ContentList.size()); ++i) Scroller(ContentList[std::size_t(i)].get(), i);
}

void LevelScroller::RightMove() {
    if (CurrentIndex >= 0) --CurrentIndex;
    for (int i = int(ContentList.size()) - 1; i >= 0; --i) Scroller(ContentList[std::size_t(i)].get(), i);
}

void LevelScroller::Scroller(vk::UiRect* page, int index) {
    if (!page) return;
    int d = index - CurrentIndex;
    if (d < 0) {
        vk::Tween::MoveAnchored(page, MoveOut, 0.25f);
        return;
    }
    // A distance with no place in MoveLeft is left where it is, as pages past the end are.
    if (d >= int(ContentList.size()) || d >= int(MoveLeft.size())) return;
    vk::Ref<vk::UiRect> target = page;
    vk::Vec3 scale = d == 0 ? Scale1 : d == 1 ? scale2 : d == 2 ? scale3 : page->localScale();
    bool rescale = d <= 2;
    vk::Tween::MoveAnchored(page, MoveLeft[std::size_t(d)], 0.25f).SetOnComplete([target, scale, rescale] {
        // The scroller may be gone by now: only the page is touched.
        if (rescale && target) vk::Tween::ScaleLocal(target.get(), scale, 0.15f);
    });
}

void LevelScroller::ScaleRect(vk::UiRect* page, vk::Vec3 scale) {
    if (page) vk::Tween::ScaleLocal(page, scale, 0.15f);
}
