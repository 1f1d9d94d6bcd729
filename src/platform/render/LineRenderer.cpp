// LineRenderer: point editing; the scene pass turns the points into a camera-facing ribbon.
#include "platform/render/LineRenderer.h"

#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"

namespace vk {

// A negative count empties the line. Growing keeps the existing points and appends default ones;
// shrinking drops points from the end.
void LineRenderer::SetPositionCount(int count) { positions.resize(std::size_t(count < 0 ? 0 : count)); }

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) return;
    positions[std::size_t(index)] = position;
}

// Returns a copy in either case. Local points are converted on every call, so the result follows
// the object's transform without anything to refresh.
std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (Vec3 p : positions) out.push_back(transform()->TransformPoint(p));
    return out;
}

VORNEK_REFLECT(LineRenderer, FIELD(positions), FIELD(useWorldSpace), FIELD(startWidth), FIELD(endWidth),
               FIELD(startColor), FIELD(endColor));

}  // namespace vk
