#pragma once
// Transform: placement of an object and its place in the hierarchy. Local values are the
// stored truth; world values are composed from the parents on demand.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace vk {

enum class Space { World, Local };

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override = default;

    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::one();

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    /// Degrees, each in [0, 360).
    Vec3 EulerDegrees() const { return rotation().EulerDegrees(); }
    void SetEulerDegrees(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 LocalEulerDegrees() const { return localRotation.EulerDegrees(); }
    void SetLocalEulerDegrees(Vec3 e) { localRotation = Quat::Euler(e); }
    Vec3 worldScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookAlong(f)); }

    Transform* parent() const { return parent_; }
    /// Reparents; with `keepWorldPlacement` the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool keepWorldPlacement = true);
    Transform* root() const;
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
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace vk
