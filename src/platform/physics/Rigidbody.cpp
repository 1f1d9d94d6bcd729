// Rigidbody: joins the physics world while enabled on an active object and forwards every
// operation to PhysicsWorld, which owns the simulated body.
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"

namespace vk {

// Routes motion calls by whether world_ is set. With a world, reads and writes go to the simulated
// body; without one, velocities use the pending fields and the pose uses the transform. OnEnable
// joins through the PhysicsWorld singleton, while disabling, destroying and destruction leave
// through the stored world_, which this code reads but does not assign. The second half converts
// BodyFreeze to and from scene values, with one name table serving both directions.
Rigidbody::~Rigidbody() {
    if (world_ && binding_) world_->Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->Remove(*this);
}

Vec3 Rigidbody::velocity() const { return world_ ? world_->Velocity(*this) : pendingVelocity_; }

void Rigidbody::SetVelocity(Vec3 v) {
    if (world_) world_->SetVelocity(*this, v);
    else pendingVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const { return world_ ? world_->AngularVelocity(*this) : pendingAngularVelocity_; }

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (world_) world_->SetAngularVelocity(*this, w);
    else pendingAngularVelocity_ = w;
}

Vec3 Rigidbody::position() const { return world_ ? world_->BodyPosition(*this) : transform()->position(); }
Quat Rigidbody::rotation() const { return world_ ? world_->BodyRotation(*this) : transform()->rotation(); }

void Rigidbody::MovePosition(Vec3 p) {
    if (world_) world_->MoveBody(*this, &p, nullptr);
    else transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(Quat q) {
    if (world_) world_->MoveBody(*this, nullptr, &q);
    else transform()->SetRotation(q);
}

void Rigidbody::AddForce(Vec3 force, ForceKind mode) {
    // Unlike a velocity, a force given outside the world is not kept for later: the call does
    // nothing.
    if (world_) world_->ApplyForce(*this, force, mode);
}

// Turns the vector from body axes into world axes with the current rotation, then takes the
// ordinary AddForce path.
void Rigidbody::AddRelativeForce(Vec3 force, ForceKind mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceKind mode) {
    if (world_) world_->ApplyTorque(*this, torque, mode);
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceKind mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 at, ForceKind mode) {
    if (world_) world_->ApplyForceAtPosition(*this, force, at, mode);
}

void Rigidbody::AddBlastForce(float explosionForce, Vec3 explosionPosition, float explosionRadius, float upwardsModifier,
                                  ForceKind mode) {
    if (!world_) return;
    // Worked case: force 100, radius 6, blast at the origin, body at (3, 0, 0), upwardsModifier 4.
    // The distance is 3, so share is 0.5; the lowered point (0, -4, 0) gives direction (0.6, 0.8,
    // 0), and the push is (30, 40, 0).
    Vec3 centre = position();
    float distance = Vec3::Distance(centre, explosionPosition);
    // Range and fall-off use the real blast position, so upwardsModifier changes the direction but
    // not the strength. A radius of 0 or less skips both this cut-off and the division below.
    if (explosionRadius > 0.f && distance > explosionRadius) return;
    float share = explosionRadius > 0.f ? 1.f - distance / explosionRadius : 1.f;
    Vec3 from = explosionPosition - Vec3::up() * upwardsModifier;
    Vec3 dir = (centre - from).normalized();
    if (dir == Vec3::zero()) dir = Vec3::up();  // a blast at the very centre throws upward
    AddForce(dir * (explosionForce * share), mode);
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const { return world_ ? world_->PointVelocity(*this, worldPoint) : pendingVelocity_; }

void Rigidbody::Sleep() {
    if (world_) world_->SetSleeping(*this, true);
}

void Rigidbody::WakeUp() {
    if (world_) world_->SetSleeping(*this, false);
}

bool Rigidbody::IsSleeping() const { return world_ && world_->IsSleeping(*this); }

// ---- scene files: constraints as a name, a list of names or a number ----

namespace {
constexpr std::pair<const char*, BodyFreeze> kConstraintNames[] = {
    {"None", BodyFreeze::None},
    {"FreezePositionX", BodyFreeze::FreezePositionX},
    {"FreezePositionY", BodyFreeze::FreezePositionY},
    {"FreezePositionZ", BodyFreeze::FreezePositionZ},
    {"FreezeRotationX", BodyFreeze::FreezeRotationX},
    {"FreezeRotationY", BodyFreeze::FreezeRotationY},
    {"FreezeRotationZ", BodyFreeze::FreezeRotationZ},
    {"FreezePosition", BodyFreeze::FreezePosition},
    {"FreezeRotation", BodyFreeze::FreezeRotation},
    {"FreezeAll", BodyFreeze::FreezeAll},
};
const char* kConstraintWant = "a constraint name (FreezePositionX .. FreezeRotationZ, FreezePosition, FreezeRotation, "
                              "FreezeAll, None), a list of them, or a number";

bool ConstraintByName(const std::string& name, BodyFreeze& out) {
    // Matches the whole name, case included; `out` is left untouched when nothing matches.
    for (auto& [n, c] : kConstraintNames)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}
}  // namespace

bool FieldTraits<BodyFreeze>::Read(const Value& v, BodyFreeze& out, LoadContext& ctx) {
    BodyFreeze c = BodyFreeze::None;
    if (v.isNumber()) {
        double d = v.asNumber();
        auto bits = std::uint32_t(d);
        // Converting back to double exposes fractions: 2.5 becomes 2 and is refused. The mask
        // refuses bits outside FreezeAll (126), so 10 loads as X and Z position, while 1 and 128
        // are rejected because flags start at bit 1.
        if (d < 0 || double(bits) != d || (bits & ~std::uint32_t(BodyFreeze::FreezeAll))) {
            detail::ReportBad(ctx, v, kConstraintWant);
            return false;
        }
        out = BodyFreeze(bits);
        return true;
    }
    if (v.isString()) {
        if (!ConstraintByName(v.asString(), c)) {
            detail::ReportBad(ctx, v, kConstraintWant);
            return false;
        }
        out = c;
        return true;
    }
    if (v.isArray()) {
        // Flags gather in the local `c`, so one bad item rejects the list without leaving a
        // partial result in `out`. An empty list reads as None, and repeated names are harmless
        // because they are ORed.
        for (const Value& item : v.items()) {
            BodyFreeze one;
            // `one` starts uninitialised; it is used only after ConstraintByName has succeeded and
            // filled it.
            if (!item.isString() || !ConstraintByName(item.asString(), one)) {
                detail::ReportBad(ctx, item, kConstraintWant);
                return false;
            }
            c |= one;
        }
        out = c;
        return true;
    }
    detail::ReportBad(ctx, v, kConstraintWant);
    return false;
}

Value FieldTraits<BodyFreeze>::Write(BodyFreeze c) {
    if (c == BodyFreeze::None) return Value("None");
    // Whole groups first, so FreezeRotation | FreezePositionY writes as two names.
    std::vector<Value> names;
    BodyFreeze left = c;
    // FreezeAll has to come first, or a fully frozen body would be written as its two smaller
    // groups.
    for (auto group : {BodyFreeze::FreezeAll, BodyFreeze::FreezePosition, BodyFreeze::FreezeRotation})
        if (HasAll(left, group)) {
            for (auto& [n, k] : kConstraintNames)
                if (k == group) names.emplace_back(n);
            // Clearing the group stops its single axes from being listed again below. For 116
            // (FreezeRotation and FreezePositionY), removing 112 leaves 4, which the next loop
            // writes as FreezePositionY.
            left &= ~group;
        }
    for (auto& [n, k] : kConstraintNames) {
        auto bits = std::uint32_t(k);
        // The power-of-two test lets through single-axis entries only: None fails on zero, and the
        // groups have several bits set.
        if (bits && (bits & (bits - 1)) == 0 && HasAll(left, k)) names.emplace_back(n);
    }
    // A lone name is written as a plain string and several as a list; Read accepts both forms.
    if (names.size() == 1) return names[0];
    return Value::Array(std::move(names));
}

VORNEK_REFLECT(Rigidbody, FIELD(mass, UNLESS(kinematic, Above(0))), FIELD(drag), FIELD(angularDrag), FIELD(pulledByGravity), FIELD(kinematic),
               FIELD(constraints), METHOD(Sleep), METHOD(WakeUp));

}  // namespace vk
