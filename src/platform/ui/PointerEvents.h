#pragma once
// Pointer events of the user interface and the handler interfaces a Behaviour implements to
// receive them. UiSystem hit-tests each press against the canvases, then delivers each event
// to the nearest object, from the one hit up through its parents, that has an enabled
// handler for it (every such handler on that object is called).
//
//     class UI_Aim : public vk::Behaviour, public vk::DragStart, public vk::Drag,
//                    public vk::DragEnd { ... };
#include "platform/object/Entity.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {

/// Pointer id of the mouse (its left button). Fingers have ids 0, 1, 2 ... while down.
inline constexpr int kMousePointerId = -1;

/// One pointer (mouse or finger) as the UI sees it. UiSystem keeps one object per pointer id
/// for the whole life of the world and updates it in place, so a handler may keep a pointer
/// to it: `delta` then reads the movement of the current frame (zero while the pointer rests),
/// as a script that stores the last drag event expects.
struct PointerEvent {
    int pointerId = kMousePointerId;
    Vec2 position;            ///< Pixels from the bottom-left corner of the screen.
    Vec2 delta;               ///< Pixels moved this frame.
    Vec2 pressPosition;       ///< Where the current press began (pixels).
    bool pressed = false;        ///< The pointer is down (mouse button held or finger on the screen).
    bool dragging = false;       ///< A drag began and has not ended.
    /// The press may still become a click (cleared when a drag moves the press elsewhere).
    bool eligibleForClick = false;
    /// A drag starts only after the pointer moves `UiSystem::dragThresholdPixels` from the
    /// press; a handler of DragPrepare may clear this to drag at once.
    bool useDragThreshold = true;
    Ref<Entity> pointerEnter;    ///< The object under the pointer (hit), if any.
    Ref<Entity> pointerPress;    ///< The object that took the press.
    Ref<Entity> pointerDrag;     ///< The object that takes the drag.
    int clickCount = 0;              ///< Consecutive clicks within 0.3 s.
    float clickTime = 0.f;           ///< Real time of the last click (seconds since start-up).
};

class PointerDown {
public:
    virtual ~PointerDown() = default;
    virtual void OnPointerDown(const PointerEvent& eventData) = 0;
};
/// Sent to the object that took the press, wherever the pointer is released.
class PointerUp {
public:
    virtual ~PointerUp() = default;
    virtual void OnPointerUp(const PointerEvent& eventData) = 0;
};
/// Press and release over the same object, without a drag carrying the press away.
class PointerClick {
public:
    virtual ~PointerClick() = default;
    virtual void OnPointerClick(const PointerEvent& eventData) = 0;
};
class PointerEnter {
public:
    virtual ~PointerEnter() = default;
    virtual void OnPointerEnter(const PointerEvent& eventData) = 0;
};
class PointerExit {
public:
    virtual ~PointerExit() = default;
    virtual void OnPointerExit(const PointerEvent& eventData) = 0;
};
/// Called on the drag target at the press, before any drag event; may change useDragThreshold.
class DragPrepare {
public:
    virtual ~DragPrepare() = default;
    virtual void OnDragPrepare(PointerEvent& eventData) = 0;
};
class DragStart {
public:
    virtual ~DragStart() = default;
    virtual void OnDragStart(const PointerEvent& eventData) = 0;
};
/// Each frame the pointer moves during a drag; `delta` is the movement in pixels.
class Drag {
public:
    virtual ~Drag() = default;
    virtual void OnDrag(const PointerEvent& eventData) = 0;
};
class DragEnd {
public:
    virtual ~DragEnd() = default;
    virtual void OnDragEnd(const PointerEvent& eventData) = 0;
};

}  // namespace vk
