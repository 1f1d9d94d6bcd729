/*
 * Keeps handlers by owner and calls them with a result. The raw address finds an entry, while the
 * tracked reference tells whether that owner is still alive.
 */
#include "minigames/MiniGameEvent.h"

#include <algorithm>

void MiniGameEvent::Add(vk::Object* owner, Handler handler) {
    if (!owner || Contains(owner)) return;
    // A new object can receive a destroyed one's address; dropping the stale entry keeps one entry
    // per address.
    std::erase_if(entries_, [&](const Entry& e) { return e.ownerKey == owner; });  // a dead namesake
    entries_.push_back({vk::Ref<vk::Object>(owner), owner, std::move(handler)});
}

void MiniGameEvent::Remove(vk::Object* owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.ownerKey == owner; });
}

bool MiniGameEvent::Contains(vk::Object* owner) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.ownerKey == owner && e.owner; });
}

int MiniGameEvent::size() const {
    return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.owner); }));
}

void MiniGameEvent::Fire(bool outcome) {
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    // Looping over the copy keeps iteration valid when a handler changes entries_, and Contains
    // skips those removed since.
    std::vector<Entry> now = entries_;  // handlers unsubscribe while they run
    for (auto& e : now)
        if (e.owner && Contains(e.ownerKey) && e.handler) e.handler(outcome);
}
