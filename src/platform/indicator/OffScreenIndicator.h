#pragma once
// OffScreenIndicator: points at targets the camera cannot see. Scripts register targets
// (an enemy at its start, removed at its death) with an indicator type; each frame, after
// cameras have moved, every target outside the view gets an arrow at the screen edge, turned
// toward it, drawn over the 3D view in its type's colour. One per scene, usually on the HUD.
#include <functional>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class OffScreenIndicator : public Behaviour {
public:
    /// How one type of target is shown.
    struct IndicatorType {
        Color color = Color::red();
        float sizePixels = 28.f;     ///< Arrow length.
        bool showOnScreen = false;   ///< Also mark the target while it is in view.
    };
    VORNEK_RECORD_IN_CLASS(IndicatorType, FIELD(color), FIELD(sizePixels, Above(0)), FIELD(showOnScreen))

    /// Indexed by the type given to AddTarget; an unknown type draws as type 0.
    std::vector<IndicatorType> indicatorTypes{IndicatorType{}};
    /// Distance of the arrows from the screen edge, pixels.
    float edgeMarginPixels = 36.f;

    /// The first enabled indicator on an active object, or nullptr.
    static OffScreenIndicator* Instance();

    /// Adds a target (again: changes its type).
    void AddTarget(Transform* target, int indicatorType);
    void RemoveTarget(Transform* target);
    bool HasTarget(const Transform* target) const;
    int targetCount() const;

    /// World point → (screen x, screen y in pixels from the bottom-left, depth in front of
    /// the camera; negative behind). Defaults to the main camera's WorldToScreen.
    using Projection = std::function<Vec3(Vec3 world)>;
    void SetProjection(Projection projection) { projection_ = std::move(projection); }

    /// Where the indicator of one target is this frame.
    struct Arrow {
        Ref<Transform> target;
        int indicatorType = 0;
        Vec2 screenPosition;   ///< Pixels from the bottom-left (at the edge when off screen).
        float angleDegrees = 0.f; ///< Direction it points: 0 right, 90 up (counter-clockwise).
        bool onScreen = false;    ///< The target is in view (no arrow is drawn for it).
    };
    /// Computed each OnAfterUpdate (and by Refresh). Transient: do not keep across frames.
    const std::vector<Arrow>& arrows() const { return arrows_; }
    /// Recomputes the arrows now (tests; OnAfterUpdate does it each frame).
    void Refresh();

    void OnAfterUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Entry {
        Ref<Transform> target;
        int type = 0;
    };
    void Draw(void* drawList, float screenHeight) const;
    std::vector<Entry> targets_;
    std::vector<Arrow> arrows_;
    Projection projection_;
    int overlayId_ = 0;
};

}  // namespace vk
