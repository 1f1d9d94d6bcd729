// Physics: scene-wide queries and settings, forwarded to the World's PhysicsWorld; reads the
// project's physics settings.
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Value.h"

namespace vk::Physics {

namespace {
// Thin free functions that resolve the caller's options and pass the work to the one live
// PhysicsWorld. Ray queries first normalise the direction and turn the TriggerQuery into a plain
// yes or no, where UseGlobal reads the world's current setting at the moment of the call. The Ray
// overloads and CheckSphere reuse the fuller versions, so those rules live in one place.
// ApplyProjectSettings feeds values from the project file into the same world, one key at a time,
// so one bad entry does not stop the rest.
bool HitsTriggers(PhysicsWorld& w, TriggerQuery q) {
    return q == TriggerQuery::Collide || (q == TriggerQuery::UseGlobal && w.queriesHitTriggers());
}
}  // namespace

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask, TriggerQuery triggers) {
    // With a unit direction, maxDistance is measured in scene units: direction (0, 0, 10) with
    // maxDistance 5 reaches 5 units, not 50.
    Vec3 dir = direction.normalized();
    // A direction without length points nowhere, so it counts as a miss before any world is
    // fetched.
    if (dir == Vec3::zero()) return false;
    PhysicsWorld& w = PhysicsWorld::Get();
    return w.Raycast(origin, dir, maxDistance, layerMask, HitsTriggers(w, triggers), nullptr);
}

bool Raycast(Vec3 origin, Vec3 direction, RayHit& hitInfo, float maxDistance, LayerMask layerMask,
             TriggerQuery triggers) {
    Vec3 dir = direction.normalized();
    // On this early miss hitInfo is not written, so callers must test the result before reading
    // it.
    if (dir == Vec3::zero()) return false;
    PhysicsWorld& w = PhysicsWorld::Get();
    return w.Raycast(origin, dir, maxDistance, layerMask, HitsTriggers(w, triggers), &hitInfo);
}

bool Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, TriggerQuery triggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

bool Raycast(const Ray& ray, RayHit& hitInfo, float maxDistance, LayerMask layerMask, TriggerQuery triggers) {
    return Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, triggers);
}

std::vector<RayHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask,
                                   TriggerQuery triggers) {
    std::vector<RayHit> out;
    Vec3 dir = direction.normalized();
    if (dir == Vec3::zero()) return out;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.RaycastAll(origin, dir, maxDistance, layerMask, HitsTriggers(w, triggers), out);
    return out;
}

std::vector<RayHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask, TriggerQuery triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> OverlapSphere(Vec3 position, float radius, LayerMask layerMask, TriggerQuery triggers) {
    std::vector<Collider*> out;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.OverlapSphere(position, radius, layerMask, HitsTriggers(w, triggers), out);
    return out;
}

bool CheckSphere(Vec3 position, float radius, LayerMask layerMask, TriggerQuery triggers) {
    // Builds the whole list just to test whether it is empty, so it costs as much as OverlapSphere
    // with the same arguments.
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

void IgnoreLayerCollision(int layer1, int layer2, bool ignore) { PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore); }
bool GetIgnoreLayerCollision(int layer1, int layer2) { return PhysicsWorld::Get().GetIgnoreLayerCollision(layer1, layer2); }

bool queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers(); }
void SetQueriesHitTriggers(bool on) { PhysicsWorld::Get().SetQueriesHitTriggers(on); }

Vec3 gravity() { return PhysicsWorld::Get().gravity(); }
void SetGravity(Vec3 g) { PhysicsWorld::Get().SetGravity(g); }

void SyncTransforms() {
    // Uses Find rather than Get: without a physics world there is nothing to bring up to date, and
    // none is created for it.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

namespace {
// A layer written as its index or its name.
bool ReadLayer(const Value& v, int& out) {
    if (v.isNumber()) {
        double d = v.asNumber();
        out = int(d);
        // Comparing with the truncated value rejects fractions: 8.5 becomes 8 and fails, while 8
        // passes. The bounds keep the index inside a 32-bit layer mask.
        return d == double(out) && out >= 0 && out <= 31;
    }
    if (v.isString()) {
        out = Layers::LayerFromName(v.asString());
        return out >= 0;
    }
    return false;
}
}  // namespace

void ApplyProjectSettings(const Value& settings) {
    const Value* physics = settings.find("physics");
    // Accepts the whole project value or the physics member alone; without a "physics" member the
    // value itself is read as the settings.
    const Value& s = physics ? *physics : settings;
    // Null means nothing was configured, so it is no error and the world keeps its current values.
    if (s.isNull()) return;
    if (!s.isObject()) {
        Log::Error("PHYS: project.json \"physics\" should be an object, not " + s.describe() + "; using the defaults");
        return;
    }
    PhysicsWorld& w = PhysicsWorld::Get();
    for (const auto& [key, v] : s.members()) {
        if (key == "ignoreLayerCollisions") {
            if (!v.isArray()) {
                Log::Error("PHYS: project.json physics.ignoreLayerCollisions should be a list of [layer, layer] pairs");
                continue;
            }
            for (std::size_t i = 0; i < v.items().size(); ++i) {
                const Value& pair = v.items()[i];
                int a = -1, b = -1;
                // The size test comes first so that items 0 and 1 exist when read. Index and name
                // may be mixed in one pair; [8, 9.5] fails on its second layer and is skipped
                // whole.
                if (!pair.isArray() || pair.items().size() != 2 || !ReadLayer(pair.items()[0], a) || !ReadLayer(pair.items()[1], b)) {
                    Log::Error("PHYS: project.json physics.ignoreLayerCollisions[" + std::to_string(i) + "] is " + pair.describe() +
                                    "; write [a, b] with layer indices 0..31 or layer names");
                    continue;
                }
                // Pairs are only ever added to the ignored set here; ones ignored earlier stay
                // ignored.
                w.IgnoreLayerCollision(a, b, true);
            }
        } else if (key == "queriesHitTriggers") {
            if (v.isBool()) w.SetQueriesHitTriggers(v.asBool());
            else Log::Error("PHYS: project.json physics.queriesHitTriggers should be true or false, not " + v.describe());
        } else if (key == "gravity") {
            bool ok = v.isArray() && v.items().size() == 3;
            // The ok in the loop condition keeps a list of the wrong length from being indexed and
            // stops at the first item that is not a number.
            for (std::size_t i = 0; ok && i < 3; ++i) ok = v.items()[i].isNumber();
            if (ok) w.SetGravity({float(v.items()[0].asNumber()), float(v.items()[1].asNumber()), float(v.items()[2].asNumber())});
            else Log::Error("PHYS: project.json physics.gravity should be [x, y, z], not " + v.describe());
        } else {
            Log::Error("PHYS: project.json physics." + key + " is not a physics setting (ignoreLayerCollisions, queriesHitTriggers, gravity)");
        }
    }
}

}  // namespace vk::Physics
