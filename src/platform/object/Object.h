#pragma once
// The root of everything a scene holds. An Object carries a liveness token that Ref<T>
// watches, so a handle to a destroyed object tests as absent.
#include <cstdint>
#include <memory>
#include <string>

namespace vk {

class Entity;
class Transform;
class Component;

/// Shared liveness flag. Objects hold the only strong reference; Refs hold weak ones.
struct LifeToken {};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    /// Unique for the run; never reused.
    std::uint64_t GetInstanceID() const { return id_; }
    /// True once Destroy() has been asked for (the object may still be in the scene until frame end).
    bool IsDestroyRequested() const { return destroyRequested_; }
    std::weak_ptr<LifeToken> Token() const { return token_; }

    /// Removes the object (a Entity with its children, or a component) at the end of the frame.
    static void Destroy(Object* obj, float delaySeconds = 0.f);
    /// Removes now. Not during an update pass over the same list: prefer Destroy.
    static void DestroyAtOnce(Object* obj);
    /// Keeps a root object (and its children) across single scene loads.
    static void KeepAcrossScenes(Object* obj);

protected:
    /// Marks the object dead: every Ref to it tests absent from here on.
    void Expire() { token_.reset(); }
    friend class World;
    friend class Entity;
    bool destroyRequested_ = false;

private:
    std::uint64_t id_;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace vk
