// Billboards: the registry of sprite sources the scene pass reads every frame.
#include "platform/render/Billboards.h"

#include <map>

namespace vk::Billboards {

namespace {
std::map<int, Source>& Sources() {
    static std::map<int, Source> s;
    return s;
}
int gNextId = 1;
}  // namespace

int AddSource(Source source) {
    int id = gNextId++;
    Sources()[id] = std::move(source);
    return id;
}

void RemoveSource(int id) { Sources().erase(id); }

void Collect(std::vector<Billboard>& out) {
    for (auto& [id, source] : Sources())
        if (source) source(out);
}

}  // namespace vk::Billboards
