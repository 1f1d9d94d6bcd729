// vornek prefs: reads a save without SQL, and without ever changing it.
#include <cstdio>

#include "app/Options.h"
#include "platform/store/SaveStore.h"

namespace vk::app {
namespace {
void Print(const SaveStore::Entry& e, bool withKey) {
    const char* type = e.type == PrefType::Int ? "int" : e.type == PrefType::Float ? "float" : "string";
    if (withKey) std::printf("%s\t%s\t", e.key.c_str(), type);
    if (e.type == PrefType::Int) std::printf("%d\n", e.intValue);
    else if (e.type == PrefType::Float) std::printf("%g\n", double(e.floatValue));
    else std::printf("%s\n", e.stringValue.c_str());
}
}  // namespace

int RunPrefs(const std::filesystem::path& dataDirArg, const std::string& key) {
    auto dir = DataDirFor(dataDirArg);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(dir / "progress.db", ec))) {
        std::fprintf(stderr, "prefs: no save in %s (play once, or pass --data-dir)\n", dir.c_str());
        return 1;
    }
    // A command that reads must never change the save: a damaged one is reported, not moved.
    std::string problem;
    if (!SaveStore::OpenToRead(dir, problem)) {
        std::fprintf(stderr, "prefs: %s\n", problem.c_str());
        return 1;
    }
    auto all = SaveStore::All();
    if (key.empty()) {
        for (auto& e : all) Print(e, true);
        return 0;
    }
    for (auto& e : all)
        if (e.key == key) {
            Print(e, false);
            return 0;
        }
    std::fprintf(stderr, "prefs: no saved key \"%s\"\n", key.c_str());
    return 1;
}

}  // namespace vk::app
