#pragma once
// Type tests of components without RTTI walks: every concrete component class is one
// ComponentKind, and every type a lookup asks for (GetComponent<T>, FindAll<T>) gets a small
// query number. A kind caches its answer per query, learnt once from the first instance asked,
// so a lookup costs an array read instead of a dynamic_cast (which compares type names).
// Main thread only, like everything that touches components.
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace vk {

class ComponentKind {
public:
    /// The kind of a concrete class, created at first sight. Never freed; stable address.
    static ComponentKind* Of(const std::type_info& type);
    /// Kinds seen so far; their indexes run from 0.
    static int Count();

    int index() const { return index_; }
    /// 1 when the class is a (or derives from the) queried type, 0 when not, -1 not yet known.
    std::int8_t Answer(int query) const { return query < int(answers_.size()) ? answers_[query] : std::int8_t(-1); }
    void Learn(int query, bool isA);

private:
    explicit ComponentKind(int index) : index_(index) {}
    int index_;
    std::vector<std::int8_t> answers_;
};

/// A new query number (one per queried type, from QueryOf).
int NewComponentQuery();
/// The query number of T, the same for the whole run.
template <class T> int QueryOf() {
    static const int query = NewComponentQuery();
    return query;
}

}  // namespace vk
