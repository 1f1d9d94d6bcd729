#include "platform/runtime/World.h"

#include <algorithm>
#include <cassert>

#include "platform/runtime/InvokeScheduler.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/RoutineScheduler.h"

namespace vk {
namespace {
World* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;  // beyond this the game slows instead of spiralling
}  // namespace

World& World::Current() {
    assert(g_current && "no World exists: create one (tests: vk::World world;) before touching objects");
    return *g_current;
}
World* World::TryCurrent() { return g_current; }

World::World(WorldOptions options) : options_(std::move(options)) {
    assert(!g_current && "only one World may exist at a time");
    g_current = this;
    if (options_.assetsDir.empty()) {
        const char* env = std::getenv("VORNEK_ASSETS");
        options_.assetsDir = env && *env ? env : VORNEK_ASSETS_DIR;
    }
    Time::time = Time::deltaTime = Time::smoothDeltaTime = Time::unscaledDeltaTime = 0.f;
    Time::timeAsDouble = 0.0;
    Time::fixedTime = 0.f;
    Time::fixedDeltaTime = 0.02f;
    Time::timeScale = 1.f;
    Time::realtimeSinceStartup = 0.0;
    Time::frameCount = 0;
    Random::InitState(options_.seed);
    routines_ = std::make_unique<RoutineScheduler>();
    invokes_ = std::make_unique<InvokeScheduler>();
    // A scene to hold prefab templates: never active, so templates never wake or update.
    scenes_.push_back(std::make_unique<Scene>());
    prefabScene_ = scenes_.back().get();
    prefabScene_->name_ = "(prefabs)";
    prefabScene_->handle_ = nextSceneHandle_++;
    scenes_.push_back(std::make_unique<Scene>());
    dontDestroy_ = scenes_.back().get();
    dontDestroy_->name_ = "DontDestroyOnLoad";
    dontDestroy_->handle_ = nextSceneHandle_++;
    dontDestroy_->loaded_ = true;
    logListener_ = Debug::AddListener([this](LogLevel level, std::string_view msg) {
        if (trace_) trace_("log", Value::Object({{"level", level == LogLevel::Error ? "error" : "info"}, {"message", std::string(msg)}}));
    });
}

World::~World() {
    Debug::RemoveListener(logListener_);
    routines_->Clear();
    invokes_->Clear();
    // Objects go before services: components unregister from physics, navigation, audio.
    for (auto& go : objects_)
        if (!go->transform()->parent()) go->destroyRequested_ = true;
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (!go->transform()->parent()) roots.push_back(go.get());
    passRunning_ = true;  // no list compaction while tearing down
    for (GameObject* r : roots) DestroyNow(r);
    objects_.clear();
    serviceOrder_.clear();
    services_.clear();
    g_current = nullptr;
}

// ---------------------------------------------------------------------------------------
// The frame, in order. Everything that happens once a frame happens here.

void World::Frame(float realSeconds) {
    // 1. Input events; a pending scene load.
    ++Time::frameCount;
    Time::unscaledDeltaTime = realSeconds;
    Time::realtimeSinceStartup += realSeconds;
    Time::deltaTime = realSeconds * Time::timeScale;
    Time::timeAsDouble += double(realSeconds) * double(Time::timeScale);
    Time::time = float(Time::timeAsDouble);
    smoothDelta_ = smoothDelta_ == 0.f ? Time::deltaTime : smoothDelta_ + (Time::deltaTime - smoothDelta_) * 0.2f;
    Time::smoothDeltaTime = smoothDelta_;
    if (input_ && !input_->PollEvents()) quitRequested_ = true;
    ApplyPendingSceneLoad();

    // 2. Start for behaviours that have not started.
    RunStarts();

    // 3. Fixed steps: FixedUpdate, physics with its callbacks, fixed-step routines.
    RunFixedSteps();

    // 4. Update.
    RunPass(update_, &Behaviour::Update);

    // 5. Routines and delayed calls whose wait is over.
    routines_->ResumeFrameWaits(Time::frameCount, Time::timeAsDouble, Time::realtimeSinceStartup);
    invokes_->RunDue(Time::timeAsDouble);

    // 6. Navigation agents, animation, LateUpdate.
    if (nav_) nav_->Step(Time::deltaTime);
    if (anim_) anim_->Evaluate(Time::deltaTime);
    RunPass(lateUpdate_, &Behaviour::LateUpdate);
    if (audio_) audio_->Update(Time::unscaledDeltaTime);

    // 7. Render; end-of-frame routines.
    if (render_) render_->Render();
    routines_->ResumeEndOfFrame(Time::frameCount);

    // 8. Destroyed objects are removed.
    RemoveDestroyed();
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(kHeadlessFrameSeconds);
}

void World::StepSeconds(float seconds) {
    double end = Time::realtimeSinceStartup + seconds - 1e-6;
    while (Time::realtimeSinceStartup < end && !quitRequested_) Frame(kHeadlessFrameSeconds);
}

void World::RunStarts() {
    // Index loop: a Start may create behaviours, which then start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        RefreshRunnable(b);
        if (b->hookMask() & HookStart) b->Start();
    }
    startQueue_.clear();
}

void World::RunFixedSteps() {
    fixedAccumulator_ += Time::deltaTime;
    int steps = 0;
    float frameDelta = Time::deltaTime;
    while (fixedAccumulator_ >= Time::fixedDeltaTime - 1e-6f && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
        Time::fixedTime += Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        RunPass(fixedUpdate_, &Behaviour::FixedUpdate);
        if (physics_) physics_->Step(Time::fixedDeltaTime);
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
        routines_->ResumeFixedWaits(Time::frameCount);
    }
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0.f;
}

void World::RunPass(std::vector<Behaviour*>& list, void (Behaviour::*hook)()) {
    // Behaviours added during the pass wait for the next frame; removed ones leave a nullptr.
    bool outer = !passRunning_;
    passRunning_ = true;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (b && b->runnable_) (b->*hook)();
    }
    if (outer) {
        passRunning_ = false;
        if (listsDirty_) std::erase(list, nullptr);
    }
}

// ---------------------------------------------------------------------------------------
// Objects and their lifecycle.

GameObject* World::CreateObject(const std::string& name, Scene* scene) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name = name;
    raw->scene_ = scene ? scene : activeScene_;
    if (!raw->scene_) raw->scene_ = CreateScene("Untitled");
    raw->activeInHierarchy_ = raw->scene_ != prefabScene_;
    objects_.push_back(std::move(go));
    auto t = std::make_unique<Transform>();
    t->gameObject_ = raw;
    t->typeInfo_ = Reflection::Find(typeid(Transform));
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    return raw;
}

void World::OnComponentAttached(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    std::uint32_t m = b->hookMask();
    if (m & HookFixedUpdate) fixedUpdate_.push_back(b);
    if (m & HookUpdate) update_.push_back(b);
    if (m & HookLateUpdate) lateUpdate_.push_back(b);
    if (wakeSuspended_ == 0 && b->gameObject()->activeInHierarchy()) {
        Wake(b);
        if (b->enabled_) NotifyEnable(b);
    }
}

void World::Wake(Behaviour* b) {
    if (b->awoken_) return;
    b->awoken_ = true;
    if (b->hookMask() & HookAwake) b->Awake();
}

void World::RefreshRunnable(Behaviour* b) {
    b->runnable_ = b->started_ && b->enabled_ && b->enableNotified_ && b->gameObject()->activeInHierarchy_;
}

void World::NotifyEnable(Behaviour* b) {
    if (b->enableNotified_ || b->IsDestroyRequested()) return;
    b->enableNotified_ = true;
    RefreshRunnable(b);
    if (!b->started_) startQueue_.push_back(b);
    if (b->hookMask() & HookOnEnable) b->OnEnable();
}

void World::NotifyDisable(Behaviour* b) {
    if (!b->enableNotified_) return;
    b->enableNotified_ = false;
    b->runnable_ = false;
    if (b->hookMask() & HookOnDisable) b->OnDisable();
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
    if (!b->gameObject()->activeInHierarchy() || wakeSuspended_ > 0) return;
    if (b->enabled_) {
        Wake(b);
        NotifyEnable(b);
    } else {
        NotifyDisable(b);
    }
}

void World::WakeTree(GameObject* go) {
    // Pre-order: a parent's behaviours wake before its children's.
    if (!go->activeInHierarchy_ || go->destroyRequested_) return;
    std::vector<Behaviour*> bs;
    for (auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
    for (Behaviour* b : bs) {
        if (b->IsDestroyRequested() || !go->activeInHierarchy_) continue;
        Wake(b);
        if (b->enabled_ && go->activeInHierarchy_) NotifyEnable(b);
    }
    auto children = go->transform_->children_;
    for (Transform* t : children) WakeTree(t->gameObject());
}

void World::RefreshActivation(GameObject* go, bool parentActive) {
    bool now = parentActive && go->activeSelf_ && go->scene_ != prefabScene_;
    bool was = go->activeInHierarchy_;
    if (now != was && !now) {
        // Going inactive: behaviours are told, and their routines end.
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                NotifyDisable(b);
                routines_->StopAll(b);
            }
    }
    go->activeInHierarchy_ = now;
    auto children = go->transform_->children_;
    for (Transform* t : children) RefreshActivation(t->gameObject(), now);
}

void World::OnActivationChanged(GameObject* go) {
    Transform* p = go->transform_->parent_;
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
    bool was = go->activeInHierarchy_;
    RefreshActivation(go, parentActive);
    if (!was && go->activeInHierarchy_ && wakeSuspended_ == 0) WakeTree(go);
}

void World::OnParentChanged(GameObject* go, bool wasActive) {
    Transform* p = go->transform_->parent_;
    // A child lives in its parent's scene.
    Scene* target = p ? p->gameObject()->scene_ : go->scene_;
    if (target != go->scene_) {
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->scene_ = target;
            for (Transform* t : g->transform_->children_) stack.push_back(t->gameObject());
        }
    }
    RefreshActivation(go, p ? p->gameObject()->activeInHierarchy_ : true);
    if (!wasActive && go->activeInHierarchy_ && wakeSuspended_ == 0) WakeTree(go);
}

void World::Destroy(Object* obj, float delaySeconds) {
    if (!obj || obj->destroyRequested_) return;
    if (delaySeconds > 0.f) {
        delayedDestroy_.emplace_back(obj->Token(), obj, Time::timeAsDouble + delaySeconds - 1e-9);
        return;
    }
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        Debug::LogError("SCENE: a Transform cannot be destroyed on its own; destroy " + t->gameObject()->name + " instead");
        return;
    }
    obj->destroyRequested_ = true;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        // Children go with their parent.
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->destroyRequested_ = true;
            for (Transform* t : g->transform_->children_) stack.push_back(t->gameObject());
        }
    }
    destroyQueue_.emplace_back(obj->Token(), obj);
}

void World::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(obj)) DestroyComponentNow(c);
    if (!passRunning_) RemoveDead();
}

void World::Unregister(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    routines_->StopAll(b);
    invokes_->Cancel(b, nullptr);
    for (auto* list : {&startQueue_, &fixedUpdate_, &update_, &lateUpdate_})
        for (auto& e : *list)
            if (e == b) e = nullptr;
    listsDirty_ = true;
}

void World::DestroyComponentNow(Component* c) {
    if (c->Token().expired()) return;
    c->destroyRequested_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        NotifyDisable(b);
        if (b->awoken_ && (b->hookMask() & HookOnDestroy)) b->OnDestroy();
    }
    Unregister(c);
    c->Expire();
    GameObject* go = c->gameObject();
    for (auto& owned : go->components_)
        if (owned.get() == c) {
            deadComponents_.push_back(std::move(owned));  // freed after the pass
            break;
        }
    std::erase(go->components_, nullptr);
}

void World::DestroyNow(GameObject* go) {
    if (go->Token().expired()) return;
    go->destroyRequested_ = true;
    // Children first, so a parent's OnDestroy still finds itself whole.
    auto children = go->transform_->children_;
    for (Transform* t : children) DestroyNow(t->gameObject());
    for (auto& c : go->components_) {
        c->destroyRequested_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            NotifyDisable(b);
            if (b->awoken_ && (b->hookMask() & HookOnDestroy)) b->OnDestroy();
        }
        Unregister(c.get());
    }
    for (auto& c : go->components_) c->Expire();
    listsDirty_ = true;
    if (Transform* p = go->transform_->parent_) std::erase(p->children_, go->transform_);
    go->transform_->parent_ = nullptr;
    go->Expire();
}

void World::RemoveDestroyed() {
    // Delayed destroys that have come due.
    for (std::size_t i = 0; i < delayedDestroy_.size();) {
        auto& [token, obj, due] = delayedDestroy_[i];
        if (token.expired()) { delayedDestroy_.erase(delayedDestroy_.begin() + long(i)); continue; }
        if (due <= Time::timeAsDouble) {
            Object* o = obj;
            delayedDestroy_.erase(delayedDestroy_.begin() + long(i));
            Destroy(o);
            continue;
        }
        ++i;
    }
    // Destroying may call OnDestroy, which may destroy more: loop until quiet.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& [token, obj] : queue) {
            if (token.expired()) continue;
            if (auto* go = dynamic_cast<GameObject*>(obj)) DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(obj)) DestroyComponentNow(c);
        }
    }
    RemoveDead();
}

void World::RemoveDead() {
    if (!listsDirty_) return;  // nothing was destroyed since the last sweep
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->Token().expired(); });
    deadComponents_.clear();
    for (auto* list : {&startQueue_, &fixedUpdate_, &update_, &lateUpdate_}) std::erase(*list, nullptr);
    listsDirty_ = false;
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (go->transform_->parent_) {
        Debug::LogError("SCENE: DontDestroyOnLoad works on root objects only; " + go->name + " has a parent");
        return;
    }
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = dontDestroy_;
        for (Transform* t : g->transform_->children_) stack.push_back(t->gameObject());
    }
}

// ---------------------------------------------------------------------------------------
// Scenes.

Scene* World::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>());
    Scene* s = scenes_.back().get();
    s->name_ = name;
    s->handle_ = nextSceneHandle_++;
    s->loaded_ = true;
    if (!activeScene_) activeScene_ = s;
    return s;
}

void World::UnloadScene(Scene* scene) {
    if (!scene || scene == dontDestroy_ || scene == prefabScene_) return;
    for (WorldService* svc : ServiceList()) svc->OnSceneUnloading(*scene);
    std::string name = scene->name_;
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (go->scene_ == scene && !go->transform_->parent_ && !go->Token().expired()) roots.push_back(go.get());
    bool outer = !passRunning_;
    passRunning_ = true;
    for (GameObject* r : roots) DestroyNow(r);
    if (outer) passRunning_ = false;
    if (!passRunning_) RemoveDead();
    scene->loaded_ = false;
    std::erase_if(scenes_, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    if (activeScene_ == scene) {
        activeScene_ = nullptr;
        for (auto& s : scenes_)
            if (s.get() != dontDestroy_ && s.get() != prefabScene_) activeScene_ = s.get();
    }
    Trace("scene_unloaded", Value::Object({{"scene", name}}));
}

void World::QueueSceneLoad(const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op, int frames) {
    pendingLoads_.push_back({name, mode, std::move(op), frames, std::max(1, frames)});
}

void World::ApplyPendingSceneLoad() {
    if (pendingLoads_.empty()) return;
    // Loads apply one at a time, in the order asked.
    PendingLoad& p = pendingLoads_.front();
    if (p.framesLeft > 0) {
        --p.framesLeft;
        if (p.op) p.op->progress = 0.9f * float(p.framesTotal - p.framesLeft) / float(p.framesTotal);
        return;
    }
    PendingLoad load = std::move(p);
    pendingLoads_.erase(pendingLoads_.begin());
    LoadSceneNow(load.name, load.mode);
    if (load.op) {
        load.op->progress = 1.f;
        load.op->isDone = true;
        auto callbacks = std::move(load.op->completed_);
        for (auto& fn : callbacks) fn(*load.op);
    }
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (isDone) fn(*this);
    else completed_.push_back(std::move(fn));
}

}  // namespace vk

namespace vk {
void World::ResumeWake(const std::vector<GameObject*>& roots) {
    if (wakeSuspended_ > 0) --wakeSuspended_;
    if (wakeSuspended_ > 0) return;
    for (GameObject* r : roots)
        if (!r->Token().expired()) WakeTree(r);
}
}  // namespace vk

namespace vk {
void World::SetAssetsDir(const std::filesystem::path& dir) {
    options_.assetsDir = dir;
    buildListRead_ = false;
    buildList_.clear();
    sceneAliases_.clear();
    prefabs_.clear();  // the templates stay in the prefab scene, unreachable
}
}  // namespace vk

namespace vk {
std::vector<WorldService*> World::ServiceList() const {
    return serviceOrder_;
}
}  // namespace vk
