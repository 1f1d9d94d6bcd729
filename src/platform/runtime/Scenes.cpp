/*
 * Offers scene loading, unloading and lookup as static calls that keep no state and work on the
 * current World, which must exist. A load by name or build position ends in the World's queue and
 * is carried out at the start of a later frame. Lookups and counts walk the World's scene list
 * afresh on each call, so their results change as scenes come and go.
 */
#include "platform/runtime/Scene.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace vk {

VORNEK_REFLECT(Transform);

// A root is an object of this scene without a parent that is not marked for destruction. The
// pointers are borrowed from the World and should not be kept across frames.
std::vector<Entity*> Scene::RootEntities() const {
    std::vector<Entity*> out;
    for (auto& go : World::Current().objects())
        if (go->scene() == this && !go->transform()->parent() && !go->IsDestroyRequested()) out.push_back(go.get());
    return out;
}

namespace {
// Asynchronous loads take this many frames before the scene switches in, so a loading bar has
// something to show.
constexpr int kAsyncLoadFrames = 6;

bool NameOfIndex(int index, std::string& name) {
    const auto& list = World::Current().buildList();
    if (index < 0 || index >= int(list.size())) {
        Log::Error("SCENE: no scene at build position " + std::to_string(index) + " (the build list has " +
                        std::to_string(list.size()) + "; see assets/build.json)");
        return false;
    }
    name = list[std::size_t(index)];
    return true;
}
}  // namespace

// Zero waiting frames still means the next time the World applies pending loads, not at once, so
// the calling code finishes in the old scene.
void Scenes::Load(const std::string& name, LoadMode mode) { World::Current().QueueSceneLoad(name, mode, nullptr, 0); }

void Scenes::Load(int buildIndex, LoadMode mode) {
    std::string name;
    // A bad position has already been logged by then, and nothing is queued.
    if (NameOfIndex(buildIndex, name)) Load(name, mode);
}

// With six waiting frames, progress climbs by 0.15 a frame to 0.9, and the switch comes on the
// frame after that.
std::shared_ptr<SceneLoad> Scenes::LoadAsync(const std::string& name, LoadMode mode) {
    auto op = std::make_shared<SceneLoad>();
    World::Current().QueueSceneLoad(name, mode, op, kAsyncLoadFrames);
    return op;
}

std::shared_ptr<SceneLoad> Scenes::LoadAsync(int buildIndex, LoadMode mode) {
    std::string name;
    if (!NameOfIndex(buildIndex, name)) {
        auto op = std::make_shared<SceneLoad>();
        op->progress = 1.f;  // nothing will come: report done so waiting code does not hang
        op->isDone = true;
        return op;
    }
    return LoadAsync(name, mode);
}

// An unknown name gives nullptr here, which the World ignores.
void Scenes::Unload(const std::string& name) { World::Current().UnloadScene(ByName(name)); }
Scene* Scenes::Active() { return World::Current().activeScene(); }
void Scenes::SetActive(Scene* scene) { World::Current().SetActiveScene(scene); }

Scene* Scenes::ByName(const std::string& name) {
    for (auto& s : World::Current().scenes())
        if (s->name() == name && s->isLoaded() && s.get() != World::Current().dontDestroyScene()) return s.get();
    return nullptr;
}

int Scenes::Count() {
    int n = 0;
    World& w = World::Current();
    for (auto& s : w.scenes()) n += s.get() != w.dontDestroyScene() && s.get() != w.prefabScene() && s->isLoaded();
    return n;
}

// Positions follow the World's scene list with the two internal scenes skipped, so unloading one
// scene shifts the positions of those after it.
Scene* Scenes::At(int index) {
    World& w = World::Current();
    for (auto& s : w.scenes()) {
        if (s.get() == w.dontDestroyScene() || s.get() == w.prefabScene() || !s->isLoaded()) continue;
        if (index-- == 0) return s.get();
    }
    return nullptr;
}

const std::vector<std::string>& Scenes::BuildList() { return World::Current().buildList(); }

}  // namespace vk
