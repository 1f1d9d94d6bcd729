/*
 * Gives game code static calls to load, unload, find and count scenes, and passes them on to the
 * current World, which owns the scenes. Loads are only queued here, so the scene is not there yet
 * when the call returns. A build position is first turned into a name and then takes the same path
 * as a load by name. Every call needs a live World.
 */
#include "platform/runtime/Scene.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

namespace vk {

VORNEK_REFLECT(Transform);

// Walks the objects of the whole World, not of one scene, so the cost grows with everything that
// exists. Objects already marked for destruction are left out.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : World::Current().objects())
        if (go->scene() == this && !go->transform()->parent() && !go->IsDestroyRequested()) out.push_back(go.get());
    return out;
}

namespace {
// Asynchronous loads take this many frames before the scene switches in, so a loading bar has
// something to show.
constexpr int kAsyncLoadFrames = 6;

// On a bad position the error is logged and name stays untouched: with three scenes in the list, 0
// to 2 pass while -1 and 3 fail.
bool NameOfIndex(int index, std::string& name) {
    const auto& list = World::Current().buildList();
    if (index < 0 || index >= int(list.size())) {
        Debug::LogError("SCENE: no scene at build position " + std::to_string(index) + " (the build list has " +
                        std::to_string(list.size()) + "; see assets/build.json)");
        return false;
    }
    name = list[std::size_t(index)];
    return true;
}
}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { World::Current().QueueSceneLoad(name, mode, nullptr, 0); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string name;
    if (NameOfIndex(buildIndex, name)) LoadScene(name, mode);
}

// The returned operation is shared with the queued load, which reports its progress through it, so
// the caller may drop its own copy.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    World::Current().QueueSceneLoad(name, mode, op, kAsyncLoadFrames);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name;
    if (!NameOfIndex(buildIndex, name)) {
        auto op = std::make_shared<AsyncOperation>();
        op->progress = 1.f;  // nothing will come: report done so waiting code does not hang
        op->isDone = true;
        return op;
    }
    return LoadSceneAsync(name, mode);
}

void SceneManager::UnloadScene(const std::string& name) { World::Current().UnloadScene(GetSceneByName(name)); }
Scene* SceneManager::GetActiveScene() { return World::Current().activeScene(); }
void SceneManager::SetActiveScene(Scene* scene) { World::Current().SetActiveScene(scene); }

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : World::Current().scenes())
        if (s->name() == name && s->isLoaded() && s.get() != World::Current().dontDestroyScene()) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() {
    int n = 0;
    World& w = World::Current();
    for (auto& s : w.scenes()) n += s.get() != w.dontDestroyScene() && s.get() != w.prefabScene() && s->isLoaded();
    return n;
}

// Counts index down over the same scenes that sceneCount counts, so 0 to sceneCount() - 1 give a
// scene and other values give nullptr.
Scene* SceneManager::GetSceneAt(int index) {
    World& w = World::Current();
    for (auto& s : w.scenes()) {
        if (s.get() == w.dontDestroyScene() || s.get() == w.prefabScene() || !s->isLoaded()) continue;
        if (index-- == 0) return s.get();
    }
    return nullptr;
}

const std::vector<std::string>& SceneManager::BuildList() { return World::Current().buildList(); }

}  // namespace vk
