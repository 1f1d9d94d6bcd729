/*
 * Reads project.json from the world's assets folder, passes its layer names and physics settings
 * to the platform, and separately holds the process exit code, 0 until set. A missing file changes
 * nothing; one that can't be read is logged and nothing from it is applied.
 */
#include "app/ProjectSettings.h"

#include <cstdlib>

#include "platform/object/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneFile.h"
#include "platform/runtime/World.h"

namespace vk::app {
namespace {
int g_exitCode = 0;
}

int ExitCode() { return g_exitCode; }
void SetExitCode(int code) { g_exitCode = code; }

void ApplyProjectSettings(World& world) {
    auto file = world.assetsDir() / "project.json";
    if (!std::filesystem::exists(file)) return;
    Value doc;
    std::string err;
    if (!ReadJsonFile(file, doc, err)) {
        Log::Error("SCENE: project settings not applied: " + err);
        return;
    }
    if (const Value* layers = doc.find("layers"); layers && layers->isObject())
        for (auto& [index, name] : layers->members()) {
            char* end = nullptr;
            long i = std::strtol(index.c_str(), &end, 10);
            // Trailing characters refuse a key: "8" names layer 8, while "8x" and "32" are logged
            // and the loop goes on.
            if (end && *end == 0 && i >= 0 && i < 32 && name.isString()) Layers::SetLayerName(int(i), name.asString());
            else Log::Error("SCENE: project.json: layer \"" + index + "\" must be a number 0..31 with a name");
        }
    if (doc.find("physics")) Physics::ApplyProjectSettings(doc);
}

}  // namespace vk::app
