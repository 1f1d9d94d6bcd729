#pragma once
// Ref<T>: the handle game code keeps to an object or component. It never owns; once the
// target is destroyed the handle tests false and get() returns nullptr.
#include <cassert>
#include <memory>
#include <type_traits>

#include "platform/object/Object.h"

namespace vk {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) { if (p) token_ = static_cast<const Object*>(p)->Token(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    /// The target, or nullptr when it is gone.
    T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref used after its target was destroyed; test it with if (ref) first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    operator T*() const { return get(); }
    /// The raw pointer even if the target is gone (for identity only: never dereference).
    T* raw() const { return ptr_; }
    void reset() { ptr_ = nullptr; token_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

/// Dynamic cast between handles; absent when the target is gone or of another type.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) { return Ref<T>(dynamic_cast<T*>(r.get())); }

}  // namespace vk
