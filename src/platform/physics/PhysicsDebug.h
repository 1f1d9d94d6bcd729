#pragma once
// PhysicsDebug: coloured wireframes of the physics world (colliders by kind, recent ray casts)
// for the window's debug overlay. Nothing is drawn or remembered unless someone asks, so a
// headless run pays nothing.
#include <vector>

#include "platform/object/Math.h"

namespace vk {

struct PhysicsDebugLine {
    Vec3 from, to;
    Color color = Color::white();
};

namespace PhysicsDebug {
/// Colours: static colliders grey, dynamic bodies green (dark green asleep), kinematic bodies
/// blue, triggers yellow; rays red where they missed, cyan up to their hit and a short magenta
/// normal there.
inline constexpr Color kStatic{0.6f, 0.6f, 0.6f, 1.f};
inline constexpr Color kDynamic{0.2f, 0.9f, 0.2f, 1.f};
inline constexpr Color kSleeping{0.1f, 0.45f, 0.1f, 1.f};
inline constexpr Color kKinematic{0.3f, 0.5f, 1.f, 1.f};
inline constexpr Color kTrigger{1.f, 0.9f, 0.1f, 1.f};
inline constexpr Color kRayMiss{1.f, 0.2f, 0.2f, 1.f};
inline constexpr Color kRayHit{0.1f, 0.9f, 0.9f, 1.f};
inline constexpr Color kNormal{1.f, 0.2f, 1.f, 1.f};

/// Appends the wireframe of every collider (when `colliders`) and the rays cast since the last
/// call (when `rays`; they are then forgotten). Appends nothing when no physics world exists.
void Collect(std::vector<PhysicsDebugLine>& out, bool colliders = true, bool rays = true);
/// Ray casts are remembered for Collect only while this is on (off at start).
void SetRecordRays(bool on);
bool recordRays();
}  // namespace PhysicsDebug

}  // namespace vk
