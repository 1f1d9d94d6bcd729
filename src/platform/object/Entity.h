#pragma once
// Entity: a named node of a scene with a Transform and components. The World owns every
// object; game code creates them through Create/Spawn and keeps Ref<> handles.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace vk {

class Scene;
struct TypeInfo;

class Entity : public Object {
public:
    ~Entity() override;

    /// A new active object in the active scene (or under `parent`, keeping its local placement).
    static Entity* Create(const std::string& name = "Entity", Transform* parent = nullptr);

    Transform* transform() const { return transform_; }
    std::string tag = "Untagged";
    /// Collision/render layer index (0..31); names in Layers.
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Deactivation calls OnDisable and ends the routines of every behaviour below;
    /// activation wakes (OnCreate/OnEnable) those that become active.
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    Scene* scene() const { return scene_; }

    /// Adds a component of type T (OnCreate/OnEnable run now when the object is active).
    template <class T> T* AddComponent();
    /// Adds a component by registered type name; nullptr for an unknown name.
    Component* AddComponent(const TypeInfo& type);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Swaps the plain Transform for a subclass (e.g. UiRect), keeping placement and children.
    template <class T> T* UseTransform();

    void CallByName(const std::string& method) const;
    void CallByName(const std::string& method, const Arg& arg) const;

    // Scene-wide look-ups over loaded scenes (active objects only, as the game expects).
    static Entity* Find(const std::string& nameOrPath);
    /// Whether Find would take this object for `nameOrPath` were it active: its name, or its
    /// name and its parents' names up the path ("A/B/C"; "/A/B/C" from a root).
    bool HasPath(std::string_view nameOrPath) const;
    static Entity* FindByTag(const std::string& tag);
    static std::vector<Entity*> FindAllWithTag(const std::string& tag);

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    Entity() = default;
    Component* Attach(std::unique_ptr<Component> c, const TypeInfo* type, std::uint32_t hooks);
    void ReplaceTransform(std::unique_ptr<Transform> t);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // cached: activeSelf of this and every parent, and not a template
};

// ---- templates ---------------------------------------------------------------------------

const TypeInfo* FindTypeInfo(const std::type_info& t);

template <class T>
T* Entity::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must be a Component");
    static_assert(!std::is_base_of_v<Transform, T>, "A Entity has one Transform: use UseTransform<T>()");
    auto c = std::make_unique<T>();
    return static_cast<T*>(Attach(std::move(c), FindTypeInfo(typeid(T)), HookMaskOf<T>()));
}

template <class T>
T* Entity::GetComponent() const {
    for (auto& c : components_)
        if (T* p = c->template As<T>(); p && !c->IsDestroyRequested()) return p;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (T* p = c->template As<T>(); p && !c->IsDestroyRequested()) out.push_back(p);
    return out;
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* p = GetComponent<T>()) return p;
    for (int i = 0; i < transform_->childCount(); ++i)
        if (T* p = transform_->GetChild(i)->entity()->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* p : GetComponents<T>()) out.push_back(p);
    for (int i = 0; i < transform_->childCount(); ++i)
        for (T* p : transform_->GetChild(i)->entity()->GetComponentsInChildren<T>(includeInactive)) out.push_back(p);
    return out;
}

template <class T>
T* Entity::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* p = t->entity()->GetComponent<T>()) return p;
    return nullptr;
}

template <class T>
T* Entity::UseTransform() {
    static_assert(std::is_base_of_v<Transform, T>);
    if (auto* t = dynamic_cast<T*>(transform_)) return t;
    ReplaceTransform(std::make_unique<T>());
    return static_cast<T*>(transform_);
}

template <class T> T* Component::GetComponent() const { return entity_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return entity_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return entity_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return entity_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const { return entity_->GetComponentsInChildren<T>(inc); }

}  // namespace vk
