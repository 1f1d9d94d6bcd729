#pragma once
// LineRenderer: a flat ribbon through a list of points that always faces the camera, with
// width and colour blended from start to end. Unlit; drawn see-through by its colours' alpha.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace vk {

class LineRenderer : public Behaviour {
public:
    std::vector<Vec3> positions;   ///< Points of the line, in order.
    bool useWorldSpace = true;        ///< false: points are local to this object's transform.
    float startWidth = 0.1f;          ///< Scene units at the first point.
    float endWidth = 0.1f;            ///< Scene units at the last point.
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int count);
    /// Sets point `index`; ignored outside 0 … positionCount − 1.
    void SetPosition(int index, Vec3 position);
    /// The points in world space.
    std::vector<Vec3> WorldPositions() const;
};

}  // namespace vk
