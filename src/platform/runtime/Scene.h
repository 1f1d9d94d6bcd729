#pragma once
// Scenes: the objects loaded from one scene file. Loading by name or build position,
// single (replacing) or additive, now or over a few frames with progress.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vk {

class Entity;

class Scene {
public:
    const std::string& name() const { return name_; }
    /// Position in assets/build.json, or -1 for scenes built in code.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<Entity*> RootEntities() const;
    int handle() const { return handle_; }

private:
    friend class World;
    std::string name_;
    int buildIndex_ = -1;
    int handle_ = 0;
    bool loaded_ = false;
};

enum class LoadMode { Single, Additive };

/// Progress of an asynchronous load. `progress` runs from 0 to 1; `isDone` turns true when the
/// scene's objects exist and are awake (completion callbacks run then).
class SceneLoad {
public:
    float progress = 0.f;
    bool isDone = false;
    /// Called once when the load completes (at once if it already has).
    void OnCompleted(std::function<void(SceneLoad&)> fn);

private:
    friend class World;
    std::vector<std::function<void(SceneLoad&)>> completed_;
};

namespace Scenes {
/// Replaces (Single) or adds to (Additive) the loaded scenes; applied at the start of the next frame.
void Load(const std::string& name, LoadMode mode = LoadMode::Single);
void Load(int buildIndex, LoadMode mode = LoadMode::Single);
/// Loads over a few frames, reporting progress; the scene switches in when done.
std::shared_ptr<SceneLoad> LoadAsync(const std::string& name, LoadMode mode = LoadMode::Single);
std::shared_ptr<SceneLoad> LoadAsync(int buildIndex, LoadMode mode = LoadMode::Single);
void Unload(const std::string& name);
Scene* Active();
void SetActive(Scene* scene);
Scene* ByName(const std::string& name);
int Count();
Scene* At(int index);
/// Names in build order (assets/build.json).
const std::vector<std::string>& BuildList();
}  // namespace Scenes

}  // namespace vk
