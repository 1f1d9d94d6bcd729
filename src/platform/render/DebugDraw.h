#pragma once
// DebugDraw: coloured line segments drawn over the world for a while — nav paths, ray casts,
// trigger bounds. Anyone may add lines; they are kept for `durationSeconds` of real time
// (0 = the current frame only) and drawn by the window while debug lines are visible.
#include <vector>

#include "platform/object/Math.h"

namespace vk {

struct DebugLine {
    Vec3 a, b;
    Color color = Color::white();
};

namespace DebugDraw {
void Line(Vec3 a, Vec3 b, Color color = Color::white(), float durationSeconds = 0.f);
void Lines(const std::vector<DebugLine>& lines, float durationSeconds = 0.f);
/// A segment from `origin` along `direction` (its length is the segment's).
void Ray(Vec3 origin, Vec3 direction, Color color = Color::white(), float durationSeconds = 0.f);
/// Lines still due to show this frame (transient: do not keep).
std::vector<DebugLine> Current();
void Clear();
/// Drawing on or off (the inspector has a switch); lines are still kept while off.
void SetVisible(bool visible);
bool visible();
}  // namespace DebugDraw

}  // namespace vk
