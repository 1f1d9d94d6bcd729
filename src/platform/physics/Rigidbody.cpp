// Rigidbody: joins the physics world while enabled on an active object and forwards every
// operation to PhysicsWorld, which owns the simulated body.
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"

namespace vk {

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

Vector3 Rigidbody::velocity() const { return world_ ? world_->Velocity(*this) : pendingVelocity_; }

void Rigidbody::SetVelocity(Vector3 v) {
    if (world_) world_->SetVelocity(*this, v);
    else pendingVelocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const { return world_ ? world_->AngularVelocity(*this) : pendingAngularVelocity_; }

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (world_) world_->SetAngularVelocity(*this, w);
    else pendingAngularVelocity_ = w;
}

Vector3 Rigidbody::position() const { return world_ ? world_->BodyPosition(*this) : transform()->position(); }
Quaternion Rigidbody::rotation() const { return world_ ? world_->BodyRotation(*this) : transform()->rotation(); }

void Rigidbody::MovePosition(Vector3 p) {
    if (world_) world_->MoveBody(*this, &p, nullptr);
    else transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (world_) world_->MoveBody(*this, nullptr, &q);
    else transform()->SetRotation(q);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (world_) world_->ApplyForce(*this, force, mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (world_) world_->ApplyTorque(*this, torque, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 at, ForceMode mode) {
    if (world_) world_->ApplyForceAtPosition(*this, force, at, mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier,
                                  ForceMode mode) {
    if (!world_) return;
    Vector3 centre = position();
    float distance = Vector3::Distance(centre, explosionPosition);
    if (explosionRadius > 0.f && distance > explosionRadius) return;
    float share = explosionRadius > 0.f ? 1.f - distance / explosionRadius : 1.f;
    Vector3 from = explosionPosition - Vector3::up() * upwardsModifier;
    Vector3 dir = (centre - from).normalized();
    if (dir == Vector3::zero()) dir = Vector3::up();  // a blast at the very centre throws upward
    AddForce(dir * (explosionForce * share), mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const { return world_ ? world_->PointVelocity(*this, worldPoint) : pendingVelocity_; }

void Rigidbody::Sleep() {
    if (world_) world_->SetSleeping(*this, true);
}

void Rigidbody::WakeUp() {
    if (world_) world_->SetSleeping(*this, false);
}

bool Rigidbody::IsSleeping() const { return world_ && world_->IsSleeping(*this); }

// ---- scene files: constraints as a name, a list of names or a number ----

namespace {
constexpr std::pair<const char*, RigidbodyConstraints> kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};
const char* kConstraintWant = "a constraint name (FreezePositionX .. FreezeRotationZ, FreezePosition, FreezeRotation, "
                              "FreezeAll, None), a list of them, or a number";

bool ConstraintByName(const std::string& name, RigidbodyConstraints& out) {
    for (auto& [n, c] : kConstraintNames)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}
}  // namespace

bool FieldTraits<RigidbodyConstraints>::Read(const Value& v, RigidbodyConstraints& out, LoadContext& ctx) {
    RigidbodyConstraints c = RigidbodyConstraints::None;
    if (v.isNumber()) {
        double d = v.asNumber();
        auto bits = std::uint32_t(d);
        if (d < 0 || double(bits) != d || (bits & ~std::uint32_t(RigidbodyConstraints::FreezeAll))) {
            detail::ReportBad(ctx, v, kConstraintWant);
            return false;
        }
        out = RigidbodyConstraints(bits);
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
        for (const Value& item : v.items()) {
            RigidbodyConstraints one;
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

Value FieldTraits<RigidbodyConstraints>::Write(RigidbodyConstraints c) {
    if (c == RigidbodyConstraints::None) return Value("None");
    // Whole groups first, so FreezeRotation | FreezePositionY writes as two names.
    std::vector<Value> names;
    RigidbodyConstraints left = c;
    for (auto group : {RigidbodyConstraints::FreezeAll, RigidbodyConstraints::FreezePosition, RigidbodyConstraints::FreezeRotation})
        if (HasAll(left, group)) {
            for (auto& [n, k] : kConstraintNames)
                if (k == group) names.emplace_back(n);
            left &= ~group;
        }
    for (auto& [n, k] : kConstraintNames) {
        auto bits = std::uint32_t(k);
        if (bits && (bits & (bits - 1)) == 0 && HasAll(left, k)) names.emplace_back(n);
    }
    if (names.size() == 1) return names[0];
    return Value::Array(std::move(names));
}

VORNEK_REFLECT(Rigidbody, FIELD(mass), FIELD(drag), FIELD(angularDrag), FIELD(useGravity), FIELD(isKinematic),
               FIELD(constraints), METHOD(Sleep), METHOD(WakeUp));

}  // namespace vk
