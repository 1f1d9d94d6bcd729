#pragma once
// The class-wide result event every lock mini-game owns: the door that opened the mini-game
// subscribes its handler, the mini-game invokes it with one bool (true = the lock was beaten).
// Each owner is held at most once, so pressing a door's button again never doubles its
// handler; a handler whose owner is gone is dropped, never called.
#include <functional>
#include <vector>

#include "platform/object/Object.h"
#include "platform/object/Ref.h"

class MiniGameEvent {
public:
    using Handler = std::function<void(bool)>;

    /// Subscribes `owner`'s handler; an owner already subscribed keeps its first handler.
    void Add(vk::Object* owner, Handler handler);
    void Remove(vk::Object* owner);
    bool Contains(vk::Object* owner) const;
    /// Live subscribers.
    int size() const;
    /// Tells every live subscriber, in subscription order. A handler may unsubscribe itself
    /// (or others) while it runs; those removed meanwhile are not told.
    void Fire(bool outcome);

private:
    struct Entry {
        vk::Ref<vk::Object> owner;
        vk::Object* ownerKey = nullptr;  // identity only: never dereferenced
        Handler handler;
    };
    std::vector<Entry> entries_;
};
