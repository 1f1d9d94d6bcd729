#include "platform/object/Transform.h"

#include <algorithm>

#include "platform/object/Entity.h"
#include "platform/runtime/World.h"

namespace vk {

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 p) {
    localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat q) {
    localRotation = parent_ ? (Quat::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
}

Vec3 Transform::worldScale() const {
    return parent_ ? Vec3::Scale(parent_->worldScale(), localScale) : localScale;
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::Compose(localPosition, localRotation, localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 local = localRotation * Vec3::Scale(localScale, p) + localPosition;
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vec3 v = Quat::Inverse(localRotation) * (inParent - localPosition);
    auto safeDiv = [](float a, float s) { return std::fabs(s) < 1e-12f ? 0.f : a / s; };
    return {safeDiv(v.x, localScale.x), safeDiv(v.y, localScale.y), safeDiv(v.z, localScale.z)};
}

Vec3 Transform::TransformVector(Vec3 v) const {
    Vec3 local = localRotation * Vec3::Scale(localScale, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = worldScale();
    bool wasActive = entity() ? entity()->activeInHierarchy() : false;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPlacement) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->worldScale() : Vec3::one();
        auto safeDiv = [](float a, float s) { return std::fabs(s) < 1e-12f ? a : a / s; };
        localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    if (Entity* go = entity()) {
        if (World* w = World::TryCurrent()) w->OnParentChanged(go, wasActive);
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < int(children_.size()) ? children_[index] : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    index = std::clamp(index, 0, int(c.size()));
    c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->entity()->name != head) continue;
        if (slash == std::string::npos) return c;
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    if (d.lengthSquared() < 1e-12f) return;
    SetRotation(Quat::LookAlong(d, worldUp));
}

void Transform::Rotate(Vec3 euler, Space relativeTo) {
    Quat q = Quat::Euler(euler);
    if (relativeTo == Space::Local) localRotation = (localRotation * q).normalized();
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Local) localRotation = (localRotation * Quat::AngleAxis(degrees, axis)).normalized();
    else SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::Translate(Vec3 delta, Space relativeTo) {
    if (relativeTo == Space::Local) SetPosition(position() + TransformDirection(delta));
    else SetPosition(position() + delta);
}

}  // namespace vk
