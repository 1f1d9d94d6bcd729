#pragma once
// Rigidbody: makes its object (and the colliders on it and its children) a body that the
// physics world moves. Dynamic bodies fall, collide and drive their transform; kinematic ones
// follow their transform and push dynamic ones aside. Registers with PhysicsWorld while
// enabled on an active object; scripts push it with AddForce and friends.
#include <cstdint>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class PhysicsWorld;
struct BodyBinding;  // PhysicsWorld's record of a registered body

/// How AddForce / AddTorque treat their vector (for a step of dt seconds and mass m):
enum class ForceKind {
    Force,           ///< Newtons, spread over the next step: Δv = F / m × dt.
    Acceleration,    ///< Units per second², mass ignored: Δv = a × dt.
    Impulse,         ///< Newton-seconds, at once: Δv = J / m.
    VelocityChange,  ///< Units per second, at once, mass ignored: Δv = v.
};

/// Axes a body may not move along or turn about (world axes). Scene files write one name,
/// a list of names (["FreezeRotation", "FreezePositionY"]) or the number.
enum class BodyFreeze : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr BodyFreeze operator|(BodyFreeze a, BodyFreeze b) {
    return BodyFreeze(std::uint32_t(a) | std::uint32_t(b));
}
constexpr BodyFreeze operator&(BodyFreeze a, BodyFreeze b) {
    return BodyFreeze(std::uint32_t(a) & std::uint32_t(b));
}
constexpr BodyFreeze operator~(BodyFreeze a) {
    return BodyFreeze(~std::uint32_t(a) & std::uint32_t(BodyFreeze::FreezeAll));
}
inline BodyFreeze& operator|=(BodyFreeze& a, BodyFreeze b) { return a = a | b; }
inline BodyFreeze& operator&=(BodyFreeze& a, BodyFreeze b) { return a = a & b; }
/// True when every flag of `flags` is set in `c`.
constexpr bool HasAll(BodyFreeze c, BodyFreeze flags) { return (c & flags) == flags; }

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    // Designer-set; changes made during play take effect at the next physics step.
    float mass = 1.f;            ///< Kilograms (values below 1e-4 are raised to it).
    float drag = 0.f;            ///< Per second: each step v ×= 1 / (1 + drag × dt).
    float angularDrag = 0.05f;   ///< Per second, as drag, for the spin.
    bool pulledByGravity = true;      ///< Pulled by Physics::gravity().
    bool kinematic = false;    ///< Follows its transform instead of being moved by forces.
    BodyFreeze constraints = BodyFreeze::None;

    /// Units per second, world space.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    /// Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);

    /// World placement of the body as the physics world holds it.
    Vec3 position() const;
    Quat rotation() const;
    /// Moves the body to `p` during the next physics step (a kinematic body sweeps there and
    /// pushes what it meets; a dynamic one is placed there keeping its velocity).
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    void AddForce(Vec3 force, ForceKind mode = ForceKind::Force);
    /// AddForce with the vector in the body's own axes.
    void AddRelativeForce(Vec3 force, ForceKind mode = ForceKind::Force);
    /// Torque in world axes (newton-metres for Force; radians per second² / per second for the
    /// mass-free modes).
    void AddTorque(Vec3 torque, ForceKind mode = ForceKind::Force);
    void AddRelativeTorque(Vec3 torque, ForceKind mode = ForceKind::Force);
    /// A force applied at a world point: pushes and turns the body.
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceKind mode = ForceKind::Force);
    /// A blast at `explosionPosition`: pushes the body away along the line from the blast to its
    /// centre, with the force falling linearly to 0 at `explosionRadius` (0 = no fall-off; beyond
    /// the radius nothing happens). `upwardsModifier` lowers the apparent blast point by that many
    /// units so bodies are thrown upward.
    void AddBlastForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.f, ForceKind mode = ForceKind::Force);

    /// Velocity of the body's material at a world point (units per second).
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    /// The body's centre of mass in world space (its object's origin).
    Vec3 worldCenterOfMass() const { return position(); }

    /// Puts the body to sleep until something touches it or a script moves it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    bool isInWorld() const { return binding_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    BodyBinding* binding_ = nullptr;  // owned by world_; nullptr while not registered
    // Velocities set while the body is out of the world; handed over when it joins.
    Vec3 pendingVelocity_;
    Vec3 pendingAngularVelocity_;
};

template <>
struct FieldTraits<BodyFreeze> {
    static const char* Name() { return "BodyFreeze"; }
    static bool Read(const Value& v, BodyFreeze& out, LoadContext& ctx);
    static Value Write(BodyFreeze c);
    static void Remap(BodyFreeze&, const RefRemap&) {}
};

}  // namespace vk
