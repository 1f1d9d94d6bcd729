#pragma once
// World: the running engine. It owns every object and scene, the behaviour lists, the
// routine and delayed-call schedulers and the subsystem services, and runs the frame
// (World::Frame, top to bottom, is the whole frame order).
#include <filesystem>
#include <functional>
#include <memory>
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object/Entity.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Services.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Value.h"

namespace vk {

class RoutineScheduler;
class CallScheduler;
class Behaviour;

struct WorldOptions {
    std::filesystem::path assetsDir;   ///< Folder with scenes/, prefabs/, build.json. Empty: the game's own.
    bool headless = true;              ///< Fixed 1/60 s frames, no window.
    std::uint64_t seed = 1;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world the engine runs in now. Exactly one exists at a time.
    static World& Current();
    static World* TryCurrent();

    /// Runs one frame in which `realSeconds` passed (headless callers pass 1/60).
    void Frame(float realSeconds);
    /// Wall-clock seconds spent in each part of the frame, summed over the frames since set.
    struct FrameCost {
        double input = 0, starts = 0, fixedSteps = 0, update = 0, routines = 0, navigation = 0, animation = 0,
               afterUpdate = 0, audio = 0, render = 0, removal = 0;
        int frames = 0;
    };
    /// While set (benchmarks, the inspector), Frame adds what each part costs to `*cost`.
    /// Not owned; nullptr (the default) measures nothing.
    void MeasureFrameCost(FrameCost* cost) { frameCost_ = cost; }
    /// Runs `frames` headless frames.
    void StepFrames(int frames);
    /// Runs headless frames until `seconds` of real (unscaled) time have passed.
    void StepSeconds(float seconds);
    static constexpr float kHeadlessFrameSeconds = 1.f / 60.f;

    const WorldOptions& options() const { return options_; }
    const std::filesystem::path& assetsDir() const { return options_.assetsDir; }
    /// Points scene, prefab and build-list look-ups at another folder (forgets cached prefabs).
    void SetAssetsDir(const std::filesystem::path& dir);
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // ---- services ----
    template <class S> S* service() const;
    /// Installs the subsystem; returns it. Replaces the one installed before.
    template <class S> S* Install(std::unique_ptr<S> s);
    /// The installed service of concrete type T, creating and installing it if absent.
    template <class T> T& ServiceOf();

    // ---- objects ----
    Entity* CreateObject(const std::string& name, Scene* scene = nullptr);
    void Destroy(Object* obj, float delaySeconds = 0.f);
    void DestroyAtOnce(Object* obj);
    void KeepAcrossScenes(Entity* go);
    /// Every live object (transient view: do not keep across frames).
    const std::vector<std::unique_ptr<Entity>>& objects() const { return objects_; }
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const;
    template <class T> T* FindFirst(bool includeInactive = false) const;
    /// Calls `f(T*)` on what FindAll would return, in its order, without building a list (the
    /// found components wait in storage the world keeps, so a call allocates nothing once it
    /// has grown). Like FindAll's list, the set is taken before the first call: `f` may find,
    /// create or destroy objects.
    template <class T, class F> void ForEach(F&& f, bool includeInactive = false) const;

    // ---- scenes ----
    /// Loads a scene now (its objects exist and are awake when this returns). nullptr if missing.
    Scene* LoadSceneNow(const std::string& name, LoadMode mode = LoadMode::Single);
    /// Loads a scene file from anywhere (tests, tools). Reports go to the log and `reports`.
    Scene* LoadSceneFile(const std::filesystem::path& file, LoadMode mode = LoadMode::Additive,
                         std::vector<std::string>* reports = nullptr);
    /// An empty scene built in code (becomes active if none is).
    Scene* CreateScene(const std::string& name);
    void UnloadScene(Scene* scene);
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene* s) { activeScene_ = s; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* dontDestroyScene() const { return dontDestroy_; }
    const std::vector<std::string>& buildList();
    /// The "settings" object of a loaded scene file (null when it has none).
    const Value& sceneSettings(const Scene* scene) const;
    /// Queues a load for the start of the next frame.
    void QueueSceneLoad(const std::string& name, LoadMode mode, std::shared_ptr<SceneLoad> op, int framesToLoad);

    // ---- prefabs ----
    /// A prefab template by asset path ("prefabs/soldier" or "prefabs/soldier.json"): loaded
    /// once, kept inactive outside every scene. nullptr (with reports) if it cannot load.
    /// With `whyMissing`, a file that cannot be read is not logged: the reason goes there.
    /// A level file ("levels/level1_depot") loads the same way: a level is a prefab kept in assets/levels/.
    Entity* LoadPrefab(const std::string& path, std::vector<std::string>* reports = nullptr,
                           std::string* whyMissing = nullptr);
    /// The template key of an asset path: "soldier" → "prefabs/soldier"; "levels/…" stays.
    static std::string PrefabKey(const std::string& path);
    /// Where the object with `id` in a loaded prefab's file sits, as child indexes from its root.
    const std::vector<int>* PrefabIdPath(const std::string& key, const std::string& id) const;

    // ---- trace ----
    /// Receives notable events (scene loads, log lines, mission events) for --trace.
    using TraceSink = std::function<void(const std::string& event, const Value& fields)>;
    void SetTraceSink(TraceSink sink) { trace_ = std::move(sink); }
    void Trace(const std::string& event, Value fields = Value::Object()) const { if (trace_) trace_(event, fields); }
    /// Whether a trace is being written: events sent every shot check it before building their fields.
    bool Tracing() const { return bool(trace_); }

    RoutineScheduler& routines() { return *routines_; }
    CallScheduler& delayedCalls() { return *delayedCalls_; }

    // Engine internals (called by Entity/Behaviour and the scene loader).
    /// While suspended, new components do not wake; ResumeWake then wakes `roots` in order.
    void SuspendWake() { ++wakeSuspended_; }
    void ResumeWake(const std::vector<Entity*>& roots);
    Scene* prefabScene() const { return prefabScene_; }
    void OnComponentAttached(Component* c);
    /// Entity::UseTransform swapped `old` (freed next) for `replacement`.
    void OnTransformReplaced(Component* old, Component* replacement);
    void OnActivationChanged(Entity* go);
    void OnParentChanged(Entity* go, bool wasActiveInHierarchy);
    void OnBehaviourEnabledChanged(Behaviour* b);

private:
    /// A snapshot of the installed services: a service may install another while told of a scene.
    std::vector<WorldService*> ServiceList() const;
    void ApplyPendingSceneLoad();
    void RunStarts();
    void RunFixedSteps();
    void RunPass(std::vector<Behaviour*>& list, void (Behaviour::*hook)());
    void RemoveDestroyed();
    void RemoveDead();
    void Wake(Behaviour* b);
    void WakeTree(Entity* go);
    void RefreshActivation(Entity* go, bool parentActive);
    void NotifyEnable(Behaviour* b);
    void RefreshRunnable(Behaviour* b);
    void NotifyDisable(Behaviour* b);
    void DestroyNow(Entity* go);
    void DestroyComponentNow(Component* c);
    void Unregister(Component* c);
    // The live components of each kind (ComponentKind::index), for FindAll/FindFirst.
    void AddToRegistry(Component* c);
    void RemoveFromRegistry(Component* c);
    /// Appends to `out` the live, visible components of the kinds `isA` accepts, in creation
    /// order of their objects (and of the components on one object), as a scan of the objects
    /// would find them.
    void CollectOfType(int query, bool (*isA)(const Component*), bool includeInactive,
                       std::vector<Component*>& out) const;
    /// The first of those (nullptr when none).
    Component* FirstOfType(int query, bool (*isA)(const Component*), bool includeInactive) const;
    bool Visible(const Component* c, bool includeInactive) const;
    Scene* LoadSceneFrom(const std::filesystem::path& file, const std::string& name, int buildIndex, LoadMode mode,
                         std::vector<std::string>* reports);

    WorldOptions options_;
    std::vector<std::unique_ptr<Entity>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* dontDestroy_ = nullptr;
    Scene* prefabScene_ = nullptr;  // holds prefab templates: never active, never updated
    int nextSceneHandle_ = 1;
    std::unordered_map<std::string, Entity*> prefabs_;
    std::unordered_map<std::string, std::unordered_map<std::string, std::vector<int>>> prefabIdPaths_;
    std::set<std::string> prefabsLoading_;
    std::unordered_map<std::string, std::string> sceneAliases_;
    std::unordered_map<int, Value> sceneSettings_;
    std::vector<std::string> buildList_;
    bool buildListRead_ = false;

    // Behaviour lists for each scheduled hook; entries become nullptr when removed and are
    // compacted after the pass, so a pass never sees the list change under it.
    std::vector<Behaviour*> startQueue_, fixedUpdate_, update_, lateUpdate_;
    std::vector<std::tuple<std::weak_ptr<LifeToken>, Object*, double>> delayedDestroy_;  // due in game time
    std::vector<std::pair<std::weak_ptr<LifeToken>, Object*>> destroyQueue_;
    std::vector<std::unique_ptr<Component>> deadComponents_;  // freed after the current pass
    std::vector<std::vector<Component*>> byKind_;  // live components by kind index (unordered)
    // Kept storage for what a pass over objects must copy before calling out (an object's
    // behaviours, a child list, the components ForEach found). A call appends its copy, works
    // through it by index and cuts the storage back to where it began, so calls nested inside
    // the hooks it runs stack their copies above it and no call allocates once it has grown.
    std::vector<Behaviour*> behaviourScratch_;
    std::vector<Transform*> childScratch_;
    mutable std::vector<Component*> foundScratch_;
    bool passRunning_ = false;
    bool listsDirty_ = false;  // something was destroyed: lists hold nullptrs, objects_ holds the dead
    int wakeSuspended_ = 0;  // > 0 while a scene or copy is being built: OnCreate waits for the whole

    struct PendingLoad {
        std::string name;
        LoadMode mode;
        std::shared_ptr<SceneLoad> op;
        int framesLeft = 0;
        int framesTotal = 0;
    };
    std::vector<PendingLoad> pendingLoads_;

    std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
    std::vector<WorldService*> serviceOrder_;  // installation order: services hear of scenes in it
    InputService* input_ = nullptr;
    PhysicsService* physics_ = nullptr;
    NavigationService* nav_ = nullptr;
    AnimationService* anim_ = nullptr;
    RenderService* render_ = nullptr;
    AudioService* audio_ = nullptr;
    NetworkService* net_ = nullptr;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<CallScheduler> delayedCalls_;
    float fixedAccumulator_ = 0.f;
    float smoothDelta_ = 0.f;
    bool quitRequested_ = false;
    FrameCost* frameCost_ = nullptr;
    TraceSink trace_;
    int logListener_ = 0;
};

/// Copies an object tree with every component and designer-set value; references that
/// pointed inside the template point into the copy. Placed at position/rotation under parent.
Entity* Spawn(const Entity* original);
Entity* Spawn(const Entity* original, Transform* parent, bool keepWorldPlacement = false);
Entity* Spawn(const Entity* original, Vec3 position, Quat rotation, Transform* parent = nullptr);
template <class T>
T* Spawn(const T* componentOfTemplate, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    Entity* go = Spawn(componentOfTemplate->entity(), position, rotation, parent);
    return go ? go->template GetComponent<T>() : nullptr;
}

namespace Application {
void Quit();
bool isHeadless();
/// The game's product name as its store page shows it.
const std::string& productName();
/// Opens a web or store address through the platform opener (recorded when headless).
void OpenURL(const std::string& url);
/// Addresses opened so far (headless and tests).
const std::vector<std::string>& OpenedURLs();
}  // namespace Application

// ---- templates ----------------------------------------------------------------------------

template <class S>
S* World::service() const {
    auto it = services_.find(typeid(S));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
}

template <class S>
S* World::Install(std::unique_ptr<S> s) {
    S* raw = s.get();
    auto& slot = services_[typeid(S)];
    if (slot) std::erase(serviceOrder_, slot.get());
    slot = std::move(s);
    serviceOrder_.push_back(raw);
    if constexpr (std::is_base_of_v<InputService, S>) input_ = raw;
    if constexpr (std::is_base_of_v<PhysicsService, S>) physics_ = raw;
    if constexpr (std::is_base_of_v<NavigationService, S>) nav_ = raw;
    if constexpr (std::is_base_of_v<AnimationService, S>) anim_ = raw;
    if constexpr (std::is_base_of_v<RenderService, S>) render_ = raw;
    if constexpr (std::is_base_of_v<AudioService, S>) audio_ = raw;
    if constexpr (std::is_base_of_v<NetworkService, S>) net_ = raw;
    return raw;
}

template <class T>
T& World::ServiceOf() {
    if (T* t = service<T>()) return *t;
    return *Install(std::make_unique<T>());
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
    const std::size_t base = foundScratch_.size();
    CollectOfType(QueryOf<T>(), [](const Component* c) { return c->As<T>() != nullptr; }, includeInactive, foundScratch_);
    std::vector<T*> out;
    out.reserve(foundScratch_.size() - base);
    for (std::size_t i = base; i < foundScratch_.size(); ++i) out.push_back(foundScratch_[i]->As<T>());
    foundScratch_.resize(base);
    return out;
}

template <class T, class F>
void World::ForEach(F&& f, bool includeInactive) const {
    const std::size_t base = foundScratch_.size();
    CollectOfType(QueryOf<T>(), [](const Component* c) { return c->As<T>() != nullptr; }, includeInactive, foundScratch_);
    const std::size_t end = foundScratch_.size();
    // By index: a call nested in `f` may grow the storage (and move it).
    for (std::size_t i = base; i < end; ++i) f(foundScratch_[i]->template As<T>());
    foundScratch_.resize(base);
}

template <class T>
T* World::FindFirst(bool includeInactive) const {
    Component* c = FirstOfType(QueryOf<T>(), [](const Component* c) { return c->As<T>() != nullptr; }, includeInactive);
    return c ? c->As<T>() : nullptr;
}

/// Scene-wide look-up of the first active component of type T (nullptr when none).
template <class T> T* FindFirst(bool includeInactive = false) { return World::Current().FindFirst<T>(includeInactive); }
template <class T> std::vector<T*> FindAll(bool includeInactive = false) { return World::Current().FindAll<T>(includeInactive); }
/// World::ForEach on the current world.
template <class T, class F> void ForEach(F&& f, bool includeInactive = false) {
    World::Current().ForEach<T>(std::forward<F>(f), includeInactive);
}

}  // namespace vk
