#pragma once
// DamageDirection: a ring of marks around the crosshair that lights toward whatever hurt the
// player. `segments` go clockwise from straight ahead (index 0 at the top of the ring, the
// next one to its right ...). A hurt lights the segment facing its source, measured in the
// ground plane against the viewer's heading; the light follows that spot while the player
// turns and fades over showSeconds. A source right above or below the viewer lights them all.
// KitBridge passes it the kit's hurt reports. Sits on an always-active object at the crosshair.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {
class Image;
class Transform;
}  // namespace vk

class DamageDirection : public vk::Behaviour {
public:
    std::vector<vk::Ref<vk::Image>> segments;  ///< Clockwise from straight ahead.
    vk::Ref<vk::Transform> viewer;             ///< Whose heading counts; the main camera when not set.
    float showSeconds = 1.5f;                  ///< Game seconds a mark takes to fade.
    float peakAlpha = 0.9f;                    ///< A segment's alpha right after a hurt.

    /// A hurt dealt from `source` (world position).
    void Show(vk::Vec3 source);
    /// The segment facing `source` now; -1 when it is right above or below the viewer.
    int SegmentFor(vk::Vec3 source) const;
    /// The alpha segment `index` shows now.
    float SegmentAlpha(int index) const;

    void Update() override;

private:
    struct Mark {
        vk::Vec3 source;
        float shownAt = 0.f;
    };
    vk::Transform* Viewer() const;
    float MarkAlpha(const Mark& m) const;
    std::vector<Mark> marks_;  // at most one per segment, oldest dropped first
};
