#pragma once
// Scene and prefab files: JSON trees of objects with components. The loader builds every
// object first, then resolves "#id" references, and reports each content problem with the
// scene name and object path before carrying on with the default.
//
// {
//   "objects": [
//     { "name": "Player", "id": "player", "tag": "Player", "layer": "Player", "active": true,
//       "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//       "components": [ { "type": "InputControl", "speed": 4, "target": "#enemy/Transform" } ],
//       "children": [ ... ] },
//     { "prefab": "prefabs/soldier", "id": "s1", "transform": { "position": [3, 0, 5] },
//       "overrides": { "AIController": { "health": 50 }, "Gun/Muzzle:ParticleSystem": { "rate": 3 } } }
//   ]
// }
// A scene built on another names it and lists only what differs: the base's objects load
// first, then its own, then overrides by object id:
// { "base": "Gameplay1", "objects": [ ... ], "overrides": { "sky": { "RenderEnvironment": { "fog": true } },
//                                                         "level1": { "Encounters/Encounter0/Waves:WavesManager": { ... } } } }
// A reference "#instance.id" names the object with that id inside a placed prefab (a level).
// A prefab file holds one object at the top level. A component whose class has a field named
// "type" names its class with "component" instead: {"component": "Light", "type": "Point"}.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace vk {

class Entity;
class Scene;
class World;

struct SceneFileResult {
    std::vector<Entity*> roots;
    std::vector<std::string> reports;  ///< Content problems, each a full log line.
    bool fileOk = false;               ///< The file was found and parsed.
    Value settings;                    ///< The file's "settings" object (or null).
};

/// Builds the objects of a parsed scene file into `scene` (wake suspended by the caller).
SceneFileResult BuildSceneObjects(World& world, const Value& doc, Scene* scene, const std::string& sceneName);
/// Reads and parses a JSON file; false with a message when it cannot.
bool ReadJsonFile(const std::filesystem::path& file, Value& out, std::string& error);

}  // namespace vk

namespace vk {
class Transform;
/// Copies an object tree (components and designer-set values) under `parent` into `scene`,
/// with references into the tree remapped to the copy. Wake must be suspended by the caller.
Entity* CopyObjectTree(World& world, const Entity* src, Transform* parent, Scene* scene,
                           std::vector<std::string>* reports = nullptr);
}  // namespace vk
