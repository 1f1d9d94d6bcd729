// Canvas: registers with the UI while enabled, and knows its scale and size on screen.
#include "platform/ui/Canvas.h"

#include "platform/object/Entity.h"
#include "platform/render/Screen.h"
#include "platform/runtime/World.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace vk {

VORNEK_REFLECT(Canvas, FIELD(renderMode), FIELD(sortingOrder), FIELD(scaleFactor));

float Canvas::EffectiveScale() const {
    float s = scaleFactor;
    if (auto* scaler = GetComponent<CanvasScale>(); scaler && scaler->enabled())
        s = scaler->ScaleFor({float(Screen::width()), float(Screen::height())});
    // A zero or negative scale would fold the layout; keep it drawable.
    return s > 1e-4f ? s : 1.f;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->entity()->GetComponent<Canvas>()) return false;
    return true;
}

Vec2 Canvas::size() const {
    float s = EffectiveScale();
    return Vec2{float(Screen::width()), float(Screen::height())} / s;
}

UiRect* Canvas::rectTransform() const { return dynamic_cast<UiRect*>(transform()); }

void Canvas::OnCreate() { UiSystem::Get(); }
void Canvas::OnEnable() { UiSystem::Get().RegisterCanvas(this); }
void Canvas::OnDisable() {
    // No UiSystem is made here: the world may be tearing down.
    if (World* w = World::TryCurrent())
        if (auto* ui = w->service<UiSystem>()) ui->UnregisterCanvas(this);
}

}  // namespace vk
