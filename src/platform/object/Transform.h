#pragma once
// Transform: placement of an object and its place in the hierarchy. Local values are the
// stored truth; world values are composed from the parents when asked and kept until a local
// value of this transform or of one above it changes, or the parent does.
#include <cstdint>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace vk {

enum class Space { World, Local };

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override = default;

    /// Placement relative to the parent (the world for a root).
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    /// Degrees, each in [0, 360).
    Vec3 EulerDegrees() const { return rotation().EulerDegrees(); }
    void SetEulerDegrees(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 LocalEulerDegrees() const { return localRotation_.EulerDegrees(); }
    void SetLocalEulerDegrees(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 worldScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookAlong(f)); }

    Transform* parent() const { return parent_; }
    /// Reparents; with `keepWorldPlacement` the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool keepWorldPlacement = true);
    Transform* root() const;
    /// Grows whenever the parent of any transform changes (a reparent, a swapped transform, a
    /// removal): while it has not moved, no transform's parent or root has changed, so a caller
    /// that checks them every step can skip the walk up to the root.
    static std::uint64_t hierarchyVersion() { return hierarchyVersion_; }
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    /// Child by name or slash path ("Arm/Hand"), searched below this transform; nullptr if none.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    /// Turns so forward points at `target`.
    void LookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    void LookAt(const Transform* target, Vec3 worldUp = Vec3::up()) { if (target) LookAt(target->position(), worldUp); }
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Local);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Local);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void Translate(Vec3 delta, Space relativeTo = Space::Local);

    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return Quat::Inverse(rotation()) * d; }
    Vec3 TransformVector(Vec3 v) const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

private:
    friend class Entity;
    friend class World;
    /// Kept world values out of date: `own` of this transform's, `below` of every one below it.
    void WorldChanged(std::uint8_t own = kAll, std::uint8_t below = kAll);
    void BelowChanged(std::uint8_t bits);
    /// A world value is kept: this transform and the ones above it are marked as holding it.
    void Kept(std::uint8_t bit) const;

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    static inline std::uint64_t hierarchyVersion_ = 0;

    // Kept world values, each valid while its bit is in kept_. Each is computed by exactly the
    // composition the uncached value would take, so a kept value has the same bits as a fresh one.
    // A change drops only the values that read it: a turn keeps every world scale, a move every
    // world rotation and scale, and neither touches the world position of the one turned.
    // Invariant: holdsKept_ has a value's bit wherever this transform or one below it keeps that
    // value, and a bit in it is in the parent's too, so a change stops at subtrees holding none
    // of what it drops.
    enum : std::uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8, kAll = 15 };
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_;
    mutable Mat4 localToWorld_;
    mutable std::uint8_t kept_ = 0;
    mutable std::uint8_t holdsKept_ = 0;
};

}  // namespace vk
