#pragma once
// How a tween reads and writes an anchored position: a UI element's UiRect has one;
// a plain transform's anchored position is its local x, y (z is kept).
#include "platform/object/Math.h"

namespace vk {

class Transform;

/// Non-const: a UiRect first brings its placement up to date (a local position set
/// just before the tween starts must count).
Vec2 GetAnchoredPosition(Transform* t);
void SetAnchoredPosition(Transform* t, Vec2 p);

}  // namespace vk
