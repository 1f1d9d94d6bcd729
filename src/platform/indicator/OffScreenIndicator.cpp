// OffScreenIndicator: arrows at the screen edge toward targets out of view.
#include "platform/indicator/OffScreenIndicator.h"

#include <imgui.h>  // Required for: ImDrawList [Used in Draw()]

#include <algorithm>
#include <cmath>

#include "platform/object/Entity.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/render/Screen.h"
#include "platform/runtime/World.h"

namespace vk {

// Turns a list of registered transforms into screen markers in two stages. After each update,
// Refresh projects the live targets and stores one arrow apiece, either at the target or pushed to
// the screen edge. Later the overlay callback registered by OnEnable runs Draw, which only reads
// those stored arrows. Positions are in pixels with y up until Draw flips them for ImGui.
VORNEK_REFLECT(OffScreenIndicator, FIELD(indicatorTypes), FIELD(edgeMarginPixels));

namespace {
// Overlay order: under the UI canvases (100), over the 3D view.
constexpr int kIndicatorOverlayOrder = 50;
}  // namespace

// Searches afresh on each call and caches nothing, so when one indicator is disabled the next
// enabled one takes over.
OffScreenIndicator* OffScreenIndicator::Instance() {
    for (OffScreenIndicator* i : FindAll<OffScreenIndicator>())
        if (i->enabled()) return i;
    return nullptr;
}

// The type is stored unchecked; Draw deals with an index outside the list.
void OffScreenIndicator::AddTarget(Transform* target, int indicatorType) {
    if (!target) return;
    for (auto& e : targets_)
        if (e.target.get() == target) {
            e.type = indicatorType;
            return;
        }
    targets_.push_back({Ref<Transform>(target), indicatorType});
}

// The arrow is removed along with the entry, so a target dropped between Refresh and Draw is not
// drawn once more.
void OffScreenIndicator::RemoveTarget(Transform* target) {
    std::erase_if(targets_, [target](const Entry& e) { return !e.target || e.target.get() == target; });
    std::erase_if(arrows_, [target](const Arrow& a) { return !a.target || a.target.get() == target; });
}

bool OffScreenIndicator::HasTarget(const Transform* target) const {
    return std::any_of(targets_.begin(), targets_.end(), [target](const Entry& e) { return e.target && e.target.get() == target; });
}

int OffScreenIndicator::targetCount() const {
    return int(std::count_if(targets_.begin(), targets_.end(), [](const Entry& e) { return bool(e.target); }));
}

void OffScreenIndicator::Refresh() {
    // Cleared before the camera check, so a scene without a main camera shows no arrows instead of
    // stale ones.
    arrows_.clear();
    std::erase_if(targets_, [](const Entry& e) { return !e.target; });
    Projection project = projection_;
    if (!project) {
        Camera* cam = Camera::main();
        if (!cam) return;
        project = [cam](Vec3 w) { return cam->WorldToScreen(w); };
    }
    float w = float(Screen::width()), h = float(Screen::height());
    Vec2 centre{w * 0.5f, h * 0.5f};
    // Half the screen less the margin: 1920 x 1080 with margin 36 gives 924 and 504. The floor of
    // 1 stops a margin wider than half the screen from turning the arrows round.
    float hx = std::max(centre.x - edgeMarginPixels, 1.f), hy = std::max(centre.y - edgeMarginPixels, 1.f);
    for (const Entry& e : targets_) {
        Transform* t = e.target.get();
        if (!t->entity()->activeInHierarchy()) continue;
        Vec3 p = project(t->position());
        Arrow a;
        a.target = t;
        a.indicatorType = e.type;
        bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        bool behind = !finite || p.z <= 0.f;
        if (!behind && p.x >= 0.f && p.x <= w && p.y >= 0.f && p.y <= h) {
            a.onScreen = true;
            a.screenPosition = p.xy();
            a.angleDegrees = -90.f;
        } else {
            // The direction from the screen centre toward the target. A point behind the
            // camera projects mirrored through the centre, so turn it back around.
            Vec2 v = finite ? p.xy() - centre : Vec2{};
            if (behind) v = -v;
            if (v.length() < 1e-3f) v = {0.f, -1.f};  // straight behind: point down
            // The smaller factor belongs to the edge reached first. With v = (1848, 504), the
            // factors are 924 / 1848 = 0.5 and 504 / 504 = 1, so the arrow sits (924, 252) from
            // the centre. A component near zero gives infinity and loses; v is at least 0.001
            // long, so both cannot.
            float s = std::min(std::fabs(v.x) > 1e-6f ? hx / std::fabs(v.x) : INFINITY,
                               std::fabs(v.y) > 1e-6f ? hy / std::fabs(v.y) : INFINITY);
            a.screenPosition = centre + v * s;
            a.angleDegrees = std::atan2(v.y, v.x) * math::RadToDeg;
        }
        arrows_.push_back(a);
    }
}

void OffScreenIndicator::OnAfterUpdate() { Refresh(); }

void OffScreenIndicator::OnEnable() {
    // An id of 0 means not registered, which prevents a second callback. The lambda holds `this`,
    // so OnDisable has to remove it before the object goes away.
    if (overlayId_ == 0)
        overlayId_ = AddOverlay([this](OverlayContext& c) { Draw(c.imguiDrawList, float(c.height)); }, kIndicatorOverlayOrder);
}

void OffScreenIndicator::OnDisable() {
    if (overlayId_ != 0) RemoveOverlay(overlayId_);
    overlayId_ = 0;
}

void OffScreenIndicator::Draw(void* drawList, float screenHeight) const {
    auto* dl = static_cast<ImDrawList*>(drawList);
    if (!dl) return;
    auto im = [screenHeight](Vec2 p) { return ImVec2(p.x, screenHeight - p.y); };
    for (const Arrow& a : arrows_) {
        if (!a.target) continue;
        // An unknown index uses the first type, and an empty list a default one. The fallback
        // makes the expression a temporary, which the const reference keeps alive for this pass.
        const IndicatorType& type = a.indicatorType >= 0 && a.indicatorType < int(indicatorTypes.size())
                                        ? indicatorTypes[std::size_t(a.indicatorType)]
                                        : (indicatorTypes.empty() ? IndicatorType{} : indicatorTypes.front());
        if (a.onScreen && !type.showOnScreen) continue;
        // Clamping first keeps a channel within its 8 bits; 0.5 becomes 127.5 and rounds to 128.
        auto b = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
        ImU32 col = IM_COL32(b(type.color.r), b(type.color.g), b(type.color.b), b(type.color.a));
        float size = type.sizePixels;
        float rad = a.angleDegrees * math::DegToRad;
        Vec2 dir{std::cos(rad), std::sin(rad)}, side{-dir.y, dir.x};
        if (a.onScreen) {
            // A small marker above the target, pointing down at it.
            Vec2 tip = a.screenPosition + Vec2{0.f, size * 0.6f};
            // At size 28 the tip floats 16.8 pixels above the target, with the base 14 higher and
            // 16.8 wide.
            dl->AddTriangleFilled(im(tip), im(tip + Vec2{-size * 0.3f, size * 0.5f}), im(tip + Vec2{size * 0.3f, size * 0.5f}), col);
            continue;
        }
        // The arrow is centred on its position: at size 28 it reaches 14 pixels either way and is
        // 19.6 wide at the back.
        Vec2 tip = a.screenPosition + dir * (size * 0.5f);
        Vec2 back = a.screenPosition - dir * (size * 0.5f);
        dl->AddTriangleFilled(im(tip), im(back + side * (size * 0.35f)), im(back - side * (size * 0.35f)), col);
    }
}

}  // namespace vk
