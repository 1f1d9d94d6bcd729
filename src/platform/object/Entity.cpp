/*
 * Attaches components to entities, swaps their transforms, and finds entities again by name, path
 * or tag. Attach is the step where a finished component joins its entity. It and the methods that
 * change activation or the transform update the entity first and tell the current World
 * afterwards. The static searches walk that World's object list in order, passing over objects
 * that are inactive or due to be destroyed.
 */
#include "platform/object/Entity.h"

#include <string_view>

#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace vk {

Entity::~Entity() = default;

Entity* Entity::Create(const std::string& name, Transform* parent) {
    World& w = World::Current();
    Entity* go = w.CreateObject(name, parent ? parent->entity()->scene() : nullptr);
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

// Owner, type and hook mask are set before the World hears of the component, so its handler sees a
// complete one. The raw pointer outlives growth of components_, which moves only the owning
// pointers.
Component* Entity::Attach(std::unique_ptr<Component> c, const TypeInfo* type, std::uint32_t hooks) {
    Component* raw = c.get();
    raw->entity_ = this;
    raw->typeInfo_ = type;
    raw->hookMask_ = hooks;
    components_.push_back(std::move(c));
    World::Current().OnComponentAttached(raw);
    return raw;
}

// A type without a create function yields nullptr.
Component* Entity::AddComponent(const TypeInfo& type) {
    return type.create ? type.create(this) : nullptr;
}

Component* Entity::GetComponent(const std::string& typeName) const {
    const TypeInfo* want = Reflection::Find(typeName);
    for (auto& c : components_) {
        if (c->IsDestroyRequested()) continue;
        // A registered name also matches derived types through IsA; an unregistered one must equal
        // the component's own type name.
        if (want ? (c->typeInfo() && c->typeInfo()->IsA(*want)) : c->typeName() == typeName) return c.get();
    }
    return nullptr;
}

void Entity::ReplaceTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    t->entity_ = this;
    t->typeInfo_ = FindTypeInfo(typeid(*t));
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    t->children_ = old->children_;
    // The new transform takes the old one's slot in the parent's list, which keeps the sibling
    // order.
    if (t->parent_)
        for (auto& c : t->parent_->children_)
            if (c == old) c = t.get();
    for (Transform* child : t->children_) child->parent_ = t.get();
    old->holdsKept_ = Transform::kAll;
    old->WorldChanged();  // the children kept values composed through the old transform
    old->parent_ = nullptr;
    old->children_.clear();
    ++Transform::hierarchyVersion_;
    transform_ = t.get();
    // Both transforms are still alive here; the assignment to components_[0] below destroys the
    // old one, so this call has to come first.
    World::Current().OnTransformReplaced(old, t.get());
    components_[0] = std::move(t);  // frees the old transform; Refs to it test absent
}

// Only the entity's own flag is compared and set; setting the same value again does not reach the
// World.
void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::Current().OnActivationChanged(this);
}

void Entity::CallByName(const std::string& method) const { CallByName(method, Arg()); }

void Entity::CallByName(const std::string& method, const Arg& arg) const {
    // Copy: an operation may add components.
    std::vector<Component*> targets;
    for (auto& c : components_) targets.push_back(c.get());
    for (Component* c : targets) {
        const TypeInfo* t = c->typeInfo();
        // The destroy test runs just before each call, so a component marked by an earlier call in
        // this loop is skipped. A failed call is logged and the rest still run.
        if (!t || c->IsDestroyRequested() || !t->FindMethod(method)) continue;
        std::string why;
        if (!Reflection::Call(c, method, arg, &why)) Log::Error("SCENE: CallByName " + method + " on " + name + ": " + why);
    }
}

namespace {
bool MatchesPath(const Entity* go, std::string_view path) {
    // "A/B/C" matches an object named C whose parent is B under root A (or under anything for
    // a path without a leading slash). Compared from the object up, so most objects fail on
    // their own name at once.
    bool rooted = !path.empty() && path[0] == '/';
    if (rooted) path.remove_prefix(1);
    const Transform* t = go->transform();
    std::size_t end = path.size();
    for (;;) {
        // For "A/B" the first pass finds the slash at 1 and compares "B"; then end is 1, no slash
        // is left, and "A" is compared with the parent.
        std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
        std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
        if (!t || std::string_view(t->entity()->name) != path.substr(start, end - start)) return false;
        t = t->parent();
        if (slash == std::string_view::npos) return !rooted || t == nullptr;
        end = slash;
    }
}
}  // namespace

// Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole string is the name.
// Among several matches the first in World order wins.
Entity* Entity::Find(const std::string& nameOrPath) {
    // The object's own name is the path's last part: checking it first rejects almost every object.
    const std::string_view last = std::string_view(nameOrPath).substr(nameOrPath.rfind('/') + 1);
    for (auto& go : World::Current().objects()) {
        if (std::string_view(go->name) != last || go->IsDestroyRequested() || !go->activeInHierarchy()) continue;
        if (go->HasPath(nameOrPath)) return go.get();
    }
    return nullptr;
}

bool Entity::HasPath(std::string_view nameOrPath) const {
    return nameOrPath.find('/') == std::string_view::npos ? std::string_view(name) == nameOrPath
                                                          : MatchesPath(this, nameOrPath);
}

Entity* Entity::FindByTag(const std::string& tag) {
    for (auto& go : World::Current().objects())
        if (!go->IsDestroyRequested() && go->activeInHierarchy() && go->tag == tag) return go.get();
    return nullptr;
}

std::vector<Entity*> Entity::FindAllWithTag(const std::string& tag) {
    std::vector<Entity*> out;
    for (auto& go : World::Current().objects())
        if (!go->IsDestroyRequested() && go->activeInHierarchy() && go->tag == tag) out.push_back(go.get());
    return out;
}

// Lets the templates in the header reach Reflection without including it.
const TypeInfo* FindTypeInfo(const std::type_info& t) { return Reflection::Find(t); }

}  // namespace vk
