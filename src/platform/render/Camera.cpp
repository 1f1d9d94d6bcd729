// Camera: look-ups of the drawing cameras and the world/viewport/screen conversions. The
// conversions need no GL: they use the transform and the screen size only.
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Screen.h"
#include "platform/runtime/World.h"

namespace vk {

namespace {
// Cameras between OnEnable and OnDisable, in the order they were created.
std::vector<Camera*>& Enabled() {
    // Holds plain pointers without owning the cameras, so each one must be taken out before it
    // dies.
    static std::vector<Camera*> list;
    return list;
}
// Does nothing for a camera that is not listed, so the destructor can call it after OnDisable
// already has. The remaining cameras keep their order.
void Forget(Camera* c) {
    auto& l = Enabled();
    l.erase(std::remove(l.begin(), l.end(), c), l.end());
}
bool Drawing(const Camera* c) { return c->isActiveAndEnabled() && !c->IsDestroyRequested(); }
}  // namespace

void Camera::OnEnable() {
    auto& l = Enabled();
    // A repeated enable must not list the camera twice, or allCameras would return it twice.
    if (std::find(l.begin(), l.end(), this) != l.end()) return;
    // Keep creation order so cameras of equal depth draw in a stable order.
    auto at = std::find_if(l.begin(), l.end(), [this](const Camera* c) { return c->GetInstanceID() > GetInstanceID(); });
    // With IDs 3 and 8 listed, enabling 5 gives 3, 5, 8; with no higher ID, the camera goes at the
    // end.
    l.insert(at, this);
}

void Camera::OnDisable() { Forget(this); }
Camera::~Camera() { Forget(this); }

// The first drawing camera tagged MainCamera wins whatever its depth. Otherwise the lowest depth
// is taken, the strict comparison keeping the earlier-created camera on a tie. Returns null when
// no camera is drawing.
Camera* Camera::main() {
    Camera* lowest = nullptr;
    for (Camera* c : Enabled()) {
        if (!Drawing(c)) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!lowest || c->depth < lowest->depth) lowest = c;
    }
    return lowest;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (Drawing(c)) out.push_back(c);
    // The sort must be stable, since only list order separates cameras of equal depth.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
    // Scale is fixed at one, so scaling the camera's object does not distort the view.
    return Mat4::Compose(transform()->position(), transform()->rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projectionMatrix() const {
    float n = std::max(nearClipPlane, 1e-4f);
    // Keeps f - n from being zero when the planes coincide: near and far both 0.3 give a far of
    // 0.301.
    float f = std::max(farClipPlane, n + 1e-3f);
    // This is the reciprocal of the tangent that the conversions below also call t.
    float t = 1.f / std::tan(math::Clamp(fieldOfView, 1e-2f, 179.f) * math::DegToRad * 0.5f);
    Mat4 p;
    for (float& v : p.m) v = 0.f;
    p.at(0, 0) = t / aspect();
    p.at(1, 1) = t;
    // Maps near to -1 and far to 1 after the divide by w, which is the camera-space z. With n = 1
    // and f = 3 the terms are 2 and -3: z = 1 gives -1, z = 3 gives 3 / 3 = 1.
    p.at(2, 2) = (f + n) / (f - n);
    p.at(2, 3) = -2.f * f * n / (f - n);
    p.at(3, 2) = 1.f;
    return p;
}

Vec3 Camera::WorldToViewport(Vec3 world) const {
    Vec3 c = Quat::Inverse(transform()->rotation()) * (world - transform()->position());
    float t = std::tan(math::Clamp(fieldOfView, 1e-2f, 179.f) * math::DegToRad * 0.5f);
    // A point in the camera's plane has no projection; keep it finite rather than inf/nan.
    float z = std::fabs(c.z) < 1e-6f ? std::copysign(1e-6f, c.z) : c.z;
    float ndcX = c.x / (z * t * aspect());
    float ndcY = c.y / (z * t);
    // Returns the true depth, not the nudged z; it is negative behind the camera. At 90 degrees
    // and aspect 2, camera-space (2, 1, 2) becomes (0.75, 0.75, 2).
    return {(ndcX + 1.f) * 0.5f, (ndcY + 1.f) * 0.5f, c.z};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    Vec3 v = WorldToViewport(world);
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorld(Vec3 viewport) const {
    float t = std::tan(math::Clamp(fieldOfView, 1e-2f, 179.f) * math::DegToRad * 0.5f);
    float z = viewport.z;
    // Exact inverse of WorldToViewport, so both must change together: (0.75, 0.75, 2) gives back
    // (2, 1, 2).
    Vec3 c{(2.f * viewport.x - 1.f) * t * aspect() * z, (2.f * viewport.y - 1.f) * t * z, z};
    return transform()->position() + transform()->rotation() * c;
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    return ViewportToWorld({screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z});
}

Ray Camera::ViewportRay(Vec3 viewport) const {
    // The incoming z is ignored. Two points at depths one unit apart on the same viewport position
    // give the direction.
    Vec3 onNear = ViewportToWorld({viewport.x, viewport.y, nearClipPlane});
    Vec3 further = ViewportToWorld({viewport.x, viewport.y, nearClipPlane + 1.f});
    return Ray(onNear, further - onNear);
}

Ray Camera::ScreenRay(Vec3 screen) const {
    return ViewportRay({screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), 0.f});
}

VORNEK_REFLECT(Camera, FIELD(fieldOfView), FIELD(nearClipPlane), FIELD(farClipPlane), FIELD(depth), FIELD(clearFlags),
               FIELD(backgroundColor));

}  // namespace vk
