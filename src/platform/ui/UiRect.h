#pragma once
// UiRect: the placement of a UI element as a rectangle anchored inside its parent's
// rectangle. Every UI object has one (scene files give the object a "UiRect"
// component; code calls go->UseTransform<UiRect>()). Units are canvas units: screen
// pixels divided by the canvas scale. The canvas's own UiRect covers the screen.
//
// anchorOffset and Transform::localPosition describe the same placement: whichever of
// the two was written last is kept, and the other follows at the next layout (each frame,
// each hit test, or SyncPlacement()). If both were written, anchorOffset wins.
#include "platform/object/Math.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Rect.h"

namespace vk {

class Canvas;

class UiRect : public Transform {
public:
    /// Lower-left anchor, as a fraction of the parent's rectangle (0..1 each).
    Vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor. Equal anchors give a fixed size; apart, the element stretches.
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point of the rectangle that sits at its position, as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};
    /// Position of the pivot relative to the anchors' reference point, canvas units.
    Vec2 anchorOffset;
    /// Size beyond the anchors' span, canvas units (the size itself when the anchors meet).
    Vec2 boxSize{100.f, 100.f};

    enum class Axis { Horizontal, Vertical };

    /// The rectangle in the element's own space (the pivot at the origin), canvas units.
    Rect rect() const;
    /// Sets the size along one axis, keeping the anchors (adjusts boxSize).
    void SetSizeKeepingAnchors(Axis axis, float size);

    /// Brings localPosition and anchorOffset into agreement (see the file comment).
    void SyncPlacement();
    /// Own space → screen pixels (bottom-left origin), through every parent up to the canvas.
    Mat4 localToScreenMatrix();
    Vec2 LocalToScreen(Vec2 local);
    /// Screen pixels → own space; false when the element is flattened to nothing (scale 0).
    bool ScreenToLocal(Vec2 screen, Vec2& local);
    /// Corners of the rectangle on screen: lower-left, upper-left, upper-right, lower-right.
    void GetScreenCorners(Vec2 corners[4]);
    /// Screen rectangle around the four corners, pixels.
    Rect screenRect();
    /// Contains the screen point (rotation and scale included).
    bool ContainsScreenPoint(Vec2 screen);

    /// The outermost canvas above (or on) this object; nullptr outside any canvas.
    Canvas* rootCanvas() const;

    // Layout-pass forms of rect() and SyncPlacement() for an element that is not a root
    // canvas, given its parent's rectangle (UiSystem walks the tree top-down with them).
    Rect RectWithin(const Rect& parentRect) const;
    void SyncPlacementWithin(const Rect& parentRect);

private:
    Vec2 AnchorReference(const Rect& parentRect) const;
    Rect ParentRect() const;
    Vec2 syncedLocal_;     // localPosition.xy as the last sync left it
    Vec2 syncedOffset_;  // anchorOffset as the last sync left it
};

}  // namespace vk
