// MeshCollider: maps its primitive's name to a shape; an unknown name is a content error,
// reported once with the object's path, and the collider carries on as a cube.
#include "platform/physics/MeshCollider.h"

#include <cctype>

#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Scene.h"

namespace vk {

namespace {
// Builds the path from the object upwards, putting each parent in front, as in "Scene:
// Root/Arm/Gun"; the scene prefix is left out when there is no scene.
std::string PathOf(const Entity* go) {
    std::string path = go->name;
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->entity()->name + "/" + path;
    return (go->scene() ? go->scene()->name() + ": " : std::string()) + path;
}
}  // namespace

bool MeshCollider::ParsePrimitive(const std::string& name, MeshPrimitive& out) {
    static const std::pair<const char*, MeshPrimitive> kNames[] = {
        {"cube", MeshPrimitive::Cube},         {"sphere", MeshPrimitive::Sphere}, {"capsule", MeshPrimitive::Capsule},
        {"cylinder", MeshPrimitive::Cylinder}, {"plane", MeshPrimitive::Plane},
    };
    std::string lower;
    // The cast matters: passing a negative char to std::tolower is undefined behaviour.
    for (char ch : name) lower += char(std::tolower(static_cast<unsigned char>(ch)));
    for (auto& [n, p] : kNames)
        if (lower == n) {
            out = p;
            return true;
        }
    out = MeshPrimitive::Cube;
    return false;
}

Collider::Shape MeshCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Mesh;
    // The result can be ignored because ParsePrimitive writes Cube for an unknown name. The error
    // is logged in OnEnable instead, as shape() is read again on each step.
    ParsePrimitive(mesh, s.mesh);
    return s;
}

void MeshCollider::OnEnable() {
    MeshPrimitive p;
    // Only the last bad name is remembered, so changing to a different bad name reports again on
    // the next enable. The collider registers through the base call either way.
    if (!ParsePrimitive(mesh, p) && reportedMesh_ != mesh) {
        reportedMesh_ = mesh;
        Log::Error("PHYS: " + PathOf(entity()) + ": MeshCollider mesh \"" + mesh +
                        "\" is not a primitive (use cube, sphere, capsule, cylinder or plane); using cube");
    }
    Collider::OnEnable();
}

VORNEK_REFLECT(MeshCollider, BASE(Collider), FIELD(mesh), FIELD(convex));

}  // namespace vk
