/*
 * Keeps one ComponentKind per concrete class and hands out query numbers, so Component::As can
 * store each cast's answer under its number and skip later dynamic_casts.
 */
#include "platform/object/ComponentKind.h"

#include <memory>
#include <unordered_map>

namespace vk {
namespace {
struct Kinds {
    std::unordered_map<const std::type_info*, ComponentKind*> byType;
    std::vector<std::unique_ptr<ComponentKind>> all;
    int queries = 0;
};
Kinds& K() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static Kinds k;
    return k;
}
}  // namespace

ComponentKind* ComponentKind::Of(const std::type_info& type) {
    Kinds& k = K();
    if (auto it = k.byType.find(&type); it != k.byType.end()) return it->second;
    // Owned through pointers, so kinds cached by components stay valid as the list grows.
    k.all.push_back(std::unique_ptr<ComponentKind>(new ComponentKind(int(k.all.size()))));
    return k.byType[&type] = k.all.back().get();
}

int ComponentKind::Count() { return int(K().all.size()); }

void ComponentKind::Learn(int query, bool isA) {
    // New slots hold -1, meaning not yet asked: learning query 5 with two slots fills 2 to 5, then
    // sets 5.
    if (query >= int(answers_.size())) answers_.resize(std::size_t(query) + 1, -1);
    answers_[std::size_t(query)] = isA ? 1 : 0;
}

int NewComponentQuery() { return K().queries++; }

}  // namespace vk
