/*
 * Stores placement relative to the parent and composes world position, rotation, scale and matrix
 * on demand, keeping each result until something it was computed from changes. Getters fill a
 * missing value and mark it up the parent chain through Kept; local setters call WorldChanged,
 * which drops the affected bits here and sends them down through BelowChanged. World setters
 * convert into the parent's space and end in the local setters, so they share this bookkeeping.
 */
#include "platform/object/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/object/Entity.h"
#include "platform/runtime/World.h"

namespace vk {

namespace {
// Bitwise: a write of the value already held (an animation pose every frame) keeps the kept
// world values, and a change of the sign of a zero still counts as a change.
template <class T>
bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    // Its own world rotation and scale do not read its position; everything below moves.
    WorldChanged(kPosition | kMatrix, kPosition | kMatrix);
}

void Transform::SetLocalRotation(Quat q) {
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    // Its own world position and no world scale read its rotation.
    WorldChanged(kRotation | kMatrix, kPosition | kRotation | kMatrix);
}

void Transform::SetLocalScale(Vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    // Its own world position and no world rotation read its scale.
    WorldChanged(kScale | kMatrix, kPosition | kScale | kMatrix);
}

// A turn passes own = 2|8 = 10 and below = 1|2|8 = 11. Only 10 leaves holdsKept_, because this
// transform may still keep its own position (bit 1) and a later move must not stop at the early
// return.
void Transform::WorldChanged(std::uint8_t own, std::uint8_t below) {
    if (!(holdsKept_ & (own | below))) return;  // nothing of those kept here or below
    kept_ &= std::uint8_t(~own);
    for (Transform* c : children_) c->BelowChanged(below);
    // Every transform below has dropped `below`, this one `own`: what both cover is gone.
    holdsKept_ &= std::uint8_t(~(own & below));
}

void Transform::BelowChanged(std::uint8_t bits) {
    if (!(holdsKept_ & bits)) return;
    kept_ &= std::uint8_t(~bits);
    for (Transform* c : children_) c->BelowChanged(bits);
    holdsKept_ &= std::uint8_t(~bits);
}

void Transform::Kept(std::uint8_t bit) const {
    kept_ |= bit;
    // The walk ends at the first transform already marked, since those above it then have the bit
    // too. Without the marks, a change higher up would return early and leave this value stale.
    for (const Transform* t = this; t && !(t->holdsKept_ & bit); t = t->parent_) t->holdsKept_ |= bit;
}

Vec3 Transform::position() const {
    if (!(kept_ & kPosition)) {
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        Kept(kPosition);
    }
    return worldPosition_;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    if (!(kept_ & kRotation)) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        Kept(kRotation);
    }
    return worldRotation_;
}

void Transform::SetRotation(Quat q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to recover the
    // local one.
    SetLocalRotation(parent_ ? (Quat::Inverse(parent_->rotation()) * q).normalized() : q.normalized());
}

Vec3 Transform::worldScale() const {
    if (!(kept_ & kScale)) {
        worldScale_ = parent_ ? Vec3::Scale(parent_->worldScale(), localScale_) : localScale_;
        Kept(kScale);
    }
    return worldScale_;
}

Mat4 Transform::localToWorldMatrix() const {
    if (!(kept_ & kMatrix)) {
        Mat4 local = Mat4::Compose(localPosition_, localRotation_, localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        Kept(kMatrix);
    }
    return localToWorld_;
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 local = localRotation_ * Vec3::Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vec3 v = Quat::Inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to nothing cannot be inverted, so it yields 0 instead of infinity or NaN: 3
    // at scale 2 gives 1.5, at scale 0 gives 0.
    auto safeDiv = [](float a, float s) { return std::fabs(s) < 1e-12f ? 0.f : a / s; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vec3 Transform::TransformVector(Vec3 v) const {
    Vec3 local = localRotation_ * Vec3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // World values and the active state must be read before parent_ changes; afterwards they would
    // describe the new place.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = worldScale();
    bool wasActive = entity() ? entity()->activeInHierarchy() : false;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    ++hierarchyVersion_;
    if (parent_) parent_->children_.push_back(this);
    // Clearing the whole subtree also keeps the holdsKept_ invariant: the new parent may lack
    // marks that were set only on the old chain.
    WorldChanged(kAll, kAll);  // the same local values now sit under another parent
    if (keepWorldPlacement) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->worldScale() : Vec3::one();
        // World scale 6 under a parent of scale 3 becomes local 2; where the parent's axis is near
        // zero, the world value itself becomes the local one.
        auto safeDiv = [](float a, float s) { return std::fabs(s) < 1e-12f ? a : a / s; };
        SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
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
    // The index counts places after removal: moving A to 1 in [A, B, C] leaves [B, C], then gives
    // [B, A, C]. Clamping makes a too-large index mean last, which SetAsLastSibling relies on.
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
        // A same-named child that lacks the rest of the path does not end the search; the next
        // sibling is tried.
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
    // SetParent erases from children_, so the loop has to walk a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // Within about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.lengthSquared() < 1e-12f) return;
    SetRotation(Quat::LookAlong(d, worldUp));
}

void Transform::Rotate(Vec3 euler, Space relativeTo) {
    Quat q = Quat::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Local) SetLocalRotation((localRotation_ * q).normalized());
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Local) SetLocalRotation((localRotation_ * Quat::AngleAxis(degrees, axis)).normalized());
    else SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::Translate(Vec3 delta, Space relativeTo) {
    // TransformDirection turns delta without scaling it, so a delta of length 1 moves one world
    // unit even at scale 2.
    if (relativeTo == Space::Local) SetPosition(position() + TransformDirection(delta));
    else SetPosition(position() + delta);
}

}  // namespace vk
