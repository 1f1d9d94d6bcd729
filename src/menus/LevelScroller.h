#pragma once
// LevelScroller: the page carousel of a level selection. The arrows move the current page
// index; every page then slides to the place for its distance from the current page
// (pages before it slide out) and takes the scale of that distance.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {
class UiRect;
}

class LevelScroller : public vk::Behaviour {
public:
    std::vector<vk::Ref<vk::UiRect>> ContentList;  ///< The pages, in order.
    std::vector<vk::Vec3> MoveLeft;  ///< Anchored position by distance from the current page (0 = current).
    vk::Vec3 MoveOut;                ///< Anchored position of pages before the current one.
    vk::Vec3 Scale1;                 ///< Scale at distance 0.
    vk::Vec3 scale2;                 ///< At distance 1.
    vk::Vec3 scale3;                 ///< At distance 2.
    int CurrentIndex = 0;            ///< -1 to page count - 2.

    void LeftMove();
    void RightMove();
    void Scroller(vk::UiRect* page, int index);
    void ScaleRect(vk::UiRect* page, vk::Vec3 scale);
};
