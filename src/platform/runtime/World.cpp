/*
 * Runs the game: owns every object, scene and service, and drives them through one fixed sequence
 * per frame. Creating or activating an object leads through Wake, NotifyEnable and the start queue
 * until its behaviours are runnable and the passes call their hooks. Destruction goes the other
 * way: Destroy only marks and queues, DestroyNow runs the closing hooks and expires the tokens,
 * and RemoveDead frees the memory. Hooks may create, destroy or move objects at almost any point,
 * so lists are walked by index or from copies, and removed entries become nullptr until no pass is
 * running. Scene loads are queued and applied one at a time at the start of a frame.
 */
#include "platform/runtime/World.h"

#include <algorithm>
#include <chrono>
#include <cassert>

#include "platform/runtime/CallScheduler.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/RoutineScheduler.h"

namespace vk {
namespace {
World* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;  // beyond this the game slows instead of spiralling
}  // namespace

// For code that cannot work without a World. Code that may run before one is created or after it
// is gone should use TryCurrent and test for nullptr.
World& World::Current() {
    assert(g_current && "no World exists: create one (tests: vk::World world;) before touching objects");
    return *g_current;
}
World* World::TryCurrent() { return g_current; }

World::World(WorldOptions options) : options_(std::move(options)) {
    assert(!g_current && "only one World may exist at a time");
    // Set before anything else is built, so that code reached from the rest of the constructor can
    // already call Current().
    g_current = this;
    // The directory given in the options wins, then a non-empty environment variable, then the
    // path compiled in.
    if (options_.assetsDir.empty()) {
        const char* env = std::getenv("VORNEK_ASSETS");
        options_.assetsDir = env && *env ? env : VORNEK_ASSETS_DIR;
    }
    // The clock is static and outlives a World, so a second World in the same process, as in
    // tests, must set it back to start from zero.
    Time::time = Time::deltaTime = Time::smoothDeltaTime = Time::unscaledDeltaTime = 0.f;
    Time::timeAsDouble = 0.0;
    Time::fixedTime = 0.f;
    Time::fixedDeltaTime = 0.02f;
    Time::timeScale = 1.f;
    Time::realtimeSinceStartup = 0.0;
    Time::frameCount = 0;
    Random::SetSeed(options_.seed);
    routines_ = std::make_unique<RoutineScheduler>();
    delayedCalls_ = std::make_unique<CallScheduler>();
    // A scene to hold prefab templates: never active, so templates never wake or update.
    scenes_.push_back(std::make_unique<Scene>());
    prefabScene_ = scenes_.back().get();
    prefabScene_->name_ = "(prefabs)";
    prefabScene_->handle_ = nextSceneHandle_++;
    scenes_.push_back(std::make_unique<Scene>());
    dontDestroy_ = scenes_.back().get();
    dontDestroy_->name_ = "KeepAcrossScenes";
    dontDestroy_->handle_ = nextSceneHandle_++;
    dontDestroy_->loaded_ = true;
    // The listener captures this, so the destructor has to remove it before the World goes away.
    logListener_ = Log::AddListener([this](LogLevel level, std::string_view msg) {
        if (trace_) trace_("log", Value::Object({{"level", level == LogLevel::Error ? "error" : "info"}, {"message", std::string(msg)}}));
    });
}

// Tears down in dependency order: the log listener first, then waiting routines and calls,
// objects, and services last. g_current is cleared only at the end, because OnDestroy hooks may
// still call Current().
World::~World() {
    Log::RemoveListener(logListener_);
    routines_->Clear();
    delayedCalls_->Clear();
    // Objects go before services: components unregister from physics, navigation, audio.
    for (auto& go : objects_)
        if (!go->transform()->parent()) go->destroyRequested_ = true;
    // Collected before any hook runs, since an OnDestroy that creates an object would grow
    // objects_ during the walk.
    std::vector<Entity*> roots;
    for (auto& go : objects_)
        if (!go->transform()->parent()) roots.push_back(go.get());
    passRunning_ = true;  // no list compaction while tearing down
    for (Entity* r : roots) DestroyNow(r);
    objects_.clear();
    serviceOrder_.clear();
    services_.clear();
    g_current = nullptr;
}

// ---------------------------------------------------------------------------------------
// The frame, in order. Everything that happens once a frame happens here.

namespace {
/// Adds the time since the last mark to one part of the frame's cost (nothing when unmeasured).
class CostClock {
public:
    // A null cost turns the clock into a no-op, so Frame can call Mark without testing whether
    // measuring is on.
    explicit CostClock(World::FrameCost* cost) : cost_(cost) {
        if (cost_) { ++cost_->frames; last_ = std::chrono::steady_clock::now(); }
    }
    // Charges all time since the previous mark to the given part. Each Mark in Frame must
    // therefore directly follow the work it names, or the time lands on the wrong part.
    void Mark(double World::FrameCost::*part) {
        if (!cost_) return;
        auto now = std::chrono::steady_clock::now();
        cost_->*part += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

private:
    World::FrameCost* cost_;
    std::chrono::steady_clock::time_point last_;
};
}  // namespace

// Advances the World by one frame. The order is a contract: behaviours start before their first
// update, OnAfterUpdate sees the results of navigation and animation, rendering sees all of them,
// and objects destroyed during the frame stay in memory until its end unless they are destroyed at
// once outside a pass.
void World::Frame(float realSeconds) {
    using C = FrameCost;
    CostClock clock(frameCost_);

    // 1. Input events; network transfers advance; a pending scene load.
    ++Time::frameCount;
    Time::unscaledDeltaTime = realSeconds;
    Time::realtimeSinceStartup += realSeconds;
    Time::deltaTime = realSeconds * Time::timeScale;
    // Summed in double, and the float clock is copied from it, so rounding errors do not pile up
    // in Time::time.
    Time::timeAsDouble += double(realSeconds) * double(Time::timeScale);
    Time::time = float(Time::timeAsDouble);
    // Moves a fifth of the way to the new value each frame: from 0.010 with a frame of 0.020 it
    // becomes 0.012. A stored value of 0 means nothing to smooth yet, so the frame's own value is
    // taken.
    smoothDelta_ = smoothDelta_ == 0.f ? Time::deltaTime : smoothDelta_ + (Time::deltaTime - smoothDelta_) * 0.2f;
    Time::smoothDeltaTime = smoothDelta_;
    // A quit request does not cut the frame short; the stepping loops look at the flag before they
    // begin the next one.
    if (input_ && !input_->PollEvents()) quitRequested_ = true;
    if (net_) net_->Pump();
    ApplyPendingSceneLoad();
    clock.Mark(&C::input);

    // 2. Start for behaviours that have not started.
    RunStarts();
    clock.Mark(&C::starts);

    // 3. Fixed steps: OnFixedStep, physics with its callbacks, fixed-step routines.
    RunFixedSteps();
    clock.Mark(&C::fixedSteps);

    // 4. Update.
    RunPass(update_, &Behaviour::Update);
    clock.Mark(&C::update);

    // 5. Routines and delayed calls whose wait is over.
    routines_->ResumeFrameWaits(Time::frameCount, Time::timeAsDouble, Time::realtimeSinceStartup);
    delayedCalls_->RunDue(Time::timeAsDouble);
    clock.Mark(&C::routines);

    // 6. Navigation agents, animation, OnAfterUpdate.
    if (nav_) nav_->Step(Time::deltaTime);
    clock.Mark(&C::navigation);
    if (anim_) anim_->Evaluate(Time::deltaTime);
    clock.Mark(&C::animation);
    RunPass(lateUpdate_, &Behaviour::OnAfterUpdate);
    clock.Mark(&C::afterUpdate);
    if (audio_) audio_->Update(Time::unscaledDeltaTime);
    clock.Mark(&C::audio);

    // 7. Render; end-of-frame routines.
    if (render_) render_->Render();
    routines_->ResumeEndOfFrame(Time::frameCount);
    clock.Mark(&C::render);

    // 8. Destroyed objects are removed.
    RemoveDestroyed();
    clock.Mark(&C::removal);
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(kHeadlessFrameSeconds);
}

void World::StepSeconds(float seconds) {
    // The small tolerance keeps rounding in the summed frame times from causing one extra frame at
    // the end.
    double end = Time::realtimeSinceStartup + seconds - 1e-6;
    while (Time::realtimeSinceStartup < end && !quitRequested_) Frame(kHeadlessFrameSeconds);
}

void World::RunStarts() {
    // Index loop: a Start may create behaviours, which then start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        // Entries may be nullptr after a destroy, or appear twice after a quick disable and
        // enable. A behaviour that is inactive now is simply dropped, because NotifyEnable queues
        // it again while it has not started.
        if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
        // Set before Start runs, so a second entry for the same behaviour is skipped and its
        // Update can run in this same frame.
        b->started_ = true;
        RefreshRunnable(b);
        if (b->hookMask() & HookStart) b->Start();
    }
    startQueue_.clear();
}

// Spends the frame's game time in equal steps and carries the rest over: with steps of 0.02, a
// frame of 0.05 runs two steps and keeps 0.01 for the next frame. With timeScale 0 no time is
// added.
void World::RunFixedSteps() {
    fixedAccumulator_ += Time::deltaTime;
    int steps = 0;
    float frameDelta = Time::deltaTime;
    // The tolerance lets a step run when float rounding leaves the sum a hair below a full step.
    while (fixedAccumulator_ >= Time::fixedDeltaTime - 1e-6f && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
        Time::fixedTime += Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        // Hooks that read deltaTime must see the step length here. The frame's own value is put
        // back after the physics step, before the fixed-step routines resume.
        Time::deltaTime = Time::fixedDeltaTime;
        RunPass(fixedUpdate_, &Behaviour::OnFixedStep);
        if (physics_) physics_->Step(Time::fixedDeltaTime);
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
        routines_->ResumeFixedWaits(Time::frameCount);
    }
    // At the cap the remaining time is dropped, not owed: with 0.02 steps a frame covers at most
    // 0.16 game seconds, so a long stall cannot make the following frames slower still.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0.f;
}

// Calls one hook on each runnable behaviour in the list. The list may grow and reallocate during a
// hook, so it is read by index up to the length it had at the start.
void World::RunPass(std::vector<Behaviour*>& list, void (Behaviour::*hook)()) {
    // Behaviours added during the pass wait for the next frame; removed ones leave a nullptr.
    bool outer = !passRunning_;
    passRunning_ = true;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (b && b->runnable_) (b->*hook)();
    }
    // Only the outermost pass may compact; a nested one would shift entries under the indexes
    // still in use above it.
    if (outer) {
        passRunning_ = false;
        if (listsDirty_) std::erase(list, nullptr);
    }
}

// ---------------------------------------------------------------------------------------
// Objects and their lifecycle.

Entity* World::CreateObject(const std::string& name, Scene* scene) {
    auto go = std::unique_ptr<Entity>(new Entity());
    Entity* raw = go.get();
    raw->name = name;
    // Without a given scene the object goes to the active one, and without an active one
    // CreateScene makes "Untitled" and sets it active.
    raw->scene_ = scene ? scene : activeScene_;
    if (!raw->scene_) raw->scene_ = CreateScene("Untitled");
    // Objects in the prefab scene begin inactive, which keeps templates from waking.
    raw->activeInHierarchy_ = raw->scene_ != prefabScene_;
    objects_.push_back(std::move(go));
    auto t = std::make_unique<Transform>();
    t->entity_ = raw;
    t->typeInfo_ = Reflection::Find(typeid(Transform));
    raw->transform_ = t.get();
    // The Transform is attached by hand and does not pass through OnComponentAttached, so it has
    // to be entered in the registry here for type queries to find it.
    AddToRegistry(t.get());
    raw->components_.push_back(std::move(t));
    return raw;
}

// Puts a behaviour only into the passes whose hooks its mask names, so the others cost nothing per
// frame. While waking is suspended it is just listed, and the later WakeTree does the rest.
void World::OnComponentAttached(Component* c) {
    AddToRegistry(c);
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    std::uint32_t m = b->hookMask();
    if (m & HookOnFixedStep) fixedUpdate_.push_back(b);
    if (m & HookUpdate) update_.push_back(b);
    if (m & HookOnAfterUpdate) lateUpdate_.push_back(b);
    if (wakeSuspended_ == 0 && b->entity()->activeInHierarchy()) {
        Wake(b);
        if (b->enabled_) NotifyEnable(b);
    }
}

// Runs OnCreate once in a behaviour's life, even for a disabled behaviour on an active object. The
// flag is set first, so a hook that leads back here does not run it again.
void World::Wake(Behaviour* b) {
    if (b->created_) return;
    b->created_ = true;
    if (b->hookMask() & HookOnCreate) b->OnCreate();
}

// Folds four conditions into the one flag that RunPass tests. Whoever changes one of them must
// call this or clear the flag, as NotifyDisable does.
void World::RefreshRunnable(Behaviour* b) {
    b->runnable_ = b->started_ && b->enabled_ && b->enableNotified_ && b->entity()->activeInHierarchy_;
}

// enableNotified_ pairs this with NotifyDisable, so OnEnable and OnDisable alternate however often
// the state is refreshed. A behaviour marked for destruction is not enabled any more.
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
    // On an inactive object or during suspension only the enabled flag matters; WakeTree reads it
    // when the object wakes.
    if (!b->entity()->activeInHierarchy() || wakeSuspended_ > 0) return;
    if (b->enabled_) {
        Wake(b);
        NotifyEnable(b);
    } else {
        NotifyDisable(b);
    }
}

void World::WakeTree(Entity* go) {
    // Pre-order: a parent's behaviours wake before its children's. The behaviours and the
    // children are copied first (a hook may add components or move children); see
    // behaviourScratch_ for how the copies nest.
    if (!go->activeInHierarchy_ || go->destroyRequested_) return;
    const std::size_t bBase = behaviourScratch_.size();
    for (auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviourScratch_.push_back(b);
    const std::size_t bEnd = behaviourScratch_.size();
    for (std::size_t i = bBase; i < bEnd; ++i) {
        Behaviour* b = behaviourScratch_[i];
        // Tested again for each behaviour, because a hook of an earlier one may have destroyed it
        // or switched the object off.
        if (b->IsDestroyRequested() || !go->activeInHierarchy_) continue;
        Wake(b);
        if (b->enabled_ && go->activeInHierarchy_) NotifyEnable(b);
    }
    // Cuts the shared scratch list back to its length on entry, so the caller's entries below stay
    // intact. Nested calls add above that mark, which is also why entries are read by index.
    behaviourScratch_.resize(bBase);
    const std::size_t cBase = childScratch_.size();
    childScratch_.insert(childScratch_.end(), go->transform_->children_.begin(), go->transform_->children_.end());
    const std::size_t cEnd = childScratch_.size();
    for (std::size_t i = cBase; i < cEnd; ++i) WakeTree(childScratch_[i]->entity());
    childScratch_.resize(cBase);
}

// Recomputes the active state down the whole tree: an object with its own switch on still counts
// as inactive under an inactive parent. It only sends the news of going inactive; callers run
// WakeTree afterwards, once every flag in the tree is right.
void World::RefreshActivation(Entity* go, bool parentActive) {
    bool now = parentActive && go->activeSelf_ && go->scene_ != prefabScene_;
    bool was = go->activeInHierarchy_;
    if (now != was && !now) {
        // Going inactive: behaviours are told, and their routines end.
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                // Sent before the object's flag changes, so OnDisable still sees its own object as
                // active.
                NotifyDisable(b);
                routines_->StopAll(b);
            }
    }
    go->activeInHierarchy_ = now;
    const std::size_t cBase = childScratch_.size();
    childScratch_.insert(childScratch_.end(), go->transform_->children_.begin(), go->transform_->children_.end());
    const std::size_t cEnd = childScratch_.size();
    for (std::size_t i = cBase; i < cEnd; ++i) RefreshActivation(childScratch_[i]->entity(), now);
    childScratch_.resize(cBase);
}

void World::OnActivationChanged(Entity* go) {
    Transform* p = go->transform_->parent_;
    bool parentActive = p ? p->entity()->activeInHierarchy_ : true;
    bool was = go->activeInHierarchy_;
    RefreshActivation(go, parentActive);
    // Wakes only on a change from inactive to active, and not under suspension, where ResumeWake
    // does it later.
    if (!was && go->activeInHierarchy_ && wakeSuspended_ == 0) WakeTree(go);
}

// The caller passes the active state from before the move. Scenes are changed first, because
// RefreshActivation treats whatever is in the prefab scene as inactive. An object that loses its
// parent stays in its current scene.
void World::OnParentChanged(Entity* go, bool wasActive) {
    Transform* p = go->transform_->parent_;
    // A child lives in its parent's scene.
    Scene* target = p ? p->entity()->scene_ : go->scene_;
    if (target != go->scene_) {
        std::vector<Entity*> stack{go};
        while (!stack.empty()) {
            Entity* g = stack.back();
            stack.pop_back();
            g->scene_ = target;
            for (Transform* t : g->transform_->children_) stack.push_back(t->entity());
        }
    }
    RefreshActivation(go, p ? p->entity()->activeInHierarchy_ : true);
    if (!wasActive && go->activeInHierarchy_ && wakeSuspended_ == 0) WakeTree(go);
}

// Marks the object now and leaves the hooks and removal to RemoveDestroyed at the end of the
// frame. Null and already marked objects are ignored.
void World::Destroy(Object* obj, float delaySeconds) {
    if (!obj || obj->destroyRequested_) return;
    if (delaySeconds > 0.f) {
        // The due time is in game time, so the delay stands still while timeScale is 0. The token
        // is kept with the pointer to tell later whether the object has gone in the meantime.
        delayedDestroy_.emplace_back(obj->Token(), obj, Time::timeAsDouble + delaySeconds - 1e-9);
        return;
    }
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        Log::Error("SCENE: a Transform cannot be destroyed on its own; destroy " + t->entity()->name + " instead");
        return;
    }
    obj->destroyRequested_ = true;
    if (auto* go = dynamic_cast<Entity*>(obj)) {
        // Children go with their parent.
        std::vector<Entity*> stack{go};
        while (!stack.empty()) {
            Entity* g = stack.back();
            stack.pop_back();
            // Descendants are marked at once so that type queries skip them, but only the top
            // object is queued, since DestroyNow reaches the children itself.
            g->destroyRequested_ = true;
            for (Transform* t : g->transform_->children_) stack.push_back(t->entity());
        }
    }
    destroyQueue_.emplace_back(obj->Token(), obj);
}

// Runs the closing hooks before returning instead of at the end of the frame. During a pass the
// memory is kept until a later sweep, because the pass may still be inside one of the object's
// hooks.
void World::DestroyAtOnce(Object* obj) {
    if (!obj) return;
    if (auto* go = dynamic_cast<Entity*>(obj)) DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(obj)) DestroyComponentNow(c);
    if (!passRunning_) RemoveDead();
}

void World::OnTransformReplaced(Component* old, Component* replacement) {
    RemoveFromRegistry(old);
    AddToRegistry(replacement);
}

// Each kind has its own list, and registrySlot_ remembers the component's place in it so that
// removal needs no search. A kind index of 7 grows a table of 5 lists to 8.
void World::AddToRegistry(Component* c) {
    const int k = c->kind()->index();
    if (k >= int(byKind_.size())) byKind_.resize(std::size_t(k) + 1);
    c->registrySlot_ = int(byKind_[std::size_t(k)].size());
    byKind_[std::size_t(k)].push_back(c);
}

// Fills the gap with the last entry: removing B from A B C D gives A D C. This loses the creation
// order, which the queries restore.
void World::RemoveFromRegistry(Component* c) {
    if (c->registrySlot_ < 0) return;
    auto& list = byKind_[std::size_t(c->kind()->index())];
    Component* last = list.back();
    list[std::size_t(c->registrySlot_)] = last;
    last->registrySlot_ = c->registrySlot_;
    list.pop_back();
    // Must come last: when c is itself the last entry, the line that moves the slot has just
    // written c's own slot.
    c->registrySlot_ = -1;
}

namespace {

// Scans of the object list met objects in creation order, and components in the order they
// were added; object and component ids grow in that order.
bool CreatedEarlier(const Component* a, const Component* b) {
    auto ea = a->entity()->GetInstanceID(), eb = b->entity()->GetInstanceID();
    return ea != eb ? ea < eb : a->GetInstanceID() < b->GetInstanceID();
}

}  // namespace

// Appends matching components to out in creation order. One answer serves a whole kind, since all
// members of a list share it, so isA runs at most once per list.
void World::CollectOfType(int query, bool (*isA)(const Component*), bool includeInactive,
                          std::vector<Component*>& out) const {
    const std::size_t base = out.size();
    for (const auto& members : byKind_) {
        if (members.empty()) continue;
        std::int8_t a = members.front()->kind()->Answer(query);
        if (a < 0) a = isA(members.front());  // learns the answer for the whole kind
        if (!a) continue;
        for (Component* c : members)
            if (Visible(c, includeInactive)) out.push_back(c);
    }
    // Sorts only what was added here; entries the caller already had in out keep their places.
    std::sort(out.begin() + std::ptrdiff_t(base), out.end(), CreatedEarlier);
}

// Finds the component that CollectOfType would put first, by keeping the earliest seen instead of
// collecting and sorting. Gives nullptr when nothing matches.
Component* World::FirstOfType(int query, bool (*isA)(const Component*), bool includeInactive) const {
    Component* first = nullptr;
    for (const auto& members : byKind_) {
        if (members.empty()) continue;
        std::int8_t a = members.front()->kind()->Answer(query);
        if (a < 0) a = isA(members.front());
        if (!a) continue;
        for (Component* c : members)
            if (Visible(c, includeInactive) && (!first || CreatedEarlier(c, first))) first = c;
    }
    return first;
}

// Prefab templates stay hidden even when inactive objects are asked for, so a query does not hand
// out a template as if it were in the game.
bool World::Visible(const Component* c, bool includeInactive) const {
    const Entity* go = c->entity();
    return !c->IsDestroyRequested() && !go->IsDestroyRequested() && go->scene() != prefabScene_ &&
           (includeInactive || go->activeInHierarchy());
}

void World::Unregister(Component* c) {
    RemoveFromRegistry(c);
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    routines_->StopAll(b);
    delayedCalls_->Cancel(b, nullptr);
    // Entries are set to nullptr and not erased, because a pass may be walking the same list by
    // index.
    for (auto* list : {&startQueue_, &fixedUpdate_, &update_, &lateUpdate_})
        for (auto& e : *list)
            if (e == b) e = nullptr;
    listsDirty_ = true;
}

void World::DestroyComponentNow(Component* c) {
    // An expired token means the component was already destroyed, which makes a second call
    // harmless.
    if (c->Token().expired()) return;
    c->destroyRequested_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        NotifyDisable(b);
        // OnDestroy answers OnCreate: a behaviour that never woke gets neither.
        if (b->created_ && (b->hookMask() & HookOnDestroy)) b->OnDestroy();
    }
    Unregister(c);
    c->Expire();
    Entity* go = c->entity();
    for (auto& owned : go->components_)
        if (owned.get() == c) {
            // Ownership moves to a holding list, since the component may be destroying itself from
            // one of its own hooks and must outlive that call.
            deadComponents_.push_back(std::move(owned));  // freed after the pass
            break;
        }
    std::erase(go->components_, nullptr);
}

void World::DestroyNow(Entity* go) {
    if (go->Token().expired()) return;
    go->destroyRequested_ = true;
    // Children first, so a parent's OnDestroy still finds itself whole.
    auto children = go->transform_->children_;
    // Walks a copy, because each child erases itself from this object's child list as it is
    // destroyed.
    for (Transform* t : children) DestroyNow(t->entity());
    for (auto& c : go->components_) {
        c->destroyRequested_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            NotifyDisable(b);
            if (b->created_ && (b->hookMask() & HookOnDestroy)) b->OnDestroy();
        }
        Unregister(c.get());
    }
    // Tokens expire only after all hooks have run, so while one component closes, the tokens of
    // its siblings still hold.
    for (auto& c : go->components_) c->Expire();
    listsDirty_ = true;
    if (Transform* p = go->transform_->parent_) std::erase(p->children_, go->transform_);
    go->transform_->parent_ = nullptr;
    ++Transform::hierarchyVersion_;
    go->transform_->WorldChanged();
    go->Expire();
}

void World::RemoveDestroyed() {
    // Delayed destroys that have come due.
    for (std::size_t i = 0; i < delayedDestroy_.size();) {
        auto& [token, obj, due] = delayedDestroy_[i];
        if (token.expired()) { delayedDestroy_.erase(delayedDestroy_.begin() + long(i)); continue; }
        if (due <= Time::timeAsDouble) {
            // The pointer is copied out first, as obj refers into the entry that the erase
            // removes. The index stays put after an erase because the next entry has moved into
            // its place.
            Object* o = obj;
            delayedDestroy_.erase(delayedDestroy_.begin() + long(i));
            Destroy(o);
            continue;
        }
        ++i;
    }
    // Destroying may call OnDestroy, which may destroy more: loop until quiet.
    while (!destroyQueue_.empty()) {
        // The queue is taken away whole, so hooks can add to the member while this batch is worked
        // through.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& [token, obj] : queue) {
            // An object can be queued on its own and also go with its parent; the second meeting
            // finds the token expired.
            if (token.expired()) continue;
            if (auto* go = dynamic_cast<Entity*>(obj)) DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(obj)) DestroyComponentNow(c);
        }
    }
    RemoveDead();
}

void World::RemoveDead() {
    if (!listsDirty_) return;  // nothing was destroyed since the last sweep
    // Destroyed objects stay in the list with an expired token until this sweep, which frees them
    // together with the components they own.
    std::erase_if(objects_, [](const std::unique_ptr<Entity>& g) { return g->Token().expired(); });
    deadComponents_.clear();
    for (auto* list : {&startQueue_, &fixedUpdate_, &update_, &lateUpdate_}) std::erase(*list, nullptr);
    listsDirty_ = false;
}

// Moves the whole tree into a scene that UnloadScene refuses to unload. Children must follow,
// since a child lives in its parent's scene.
void World::KeepAcrossScenes(Entity* go) {
    if (go->transform_->parent_) {
        Log::Error("SCENE: KeepAcrossScenes works on root objects only; " + go->name + " has a parent");
        return;
    }
    std::vector<Entity*> stack{go};
    while (!stack.empty()) {
        Entity* g = stack.back();
        stack.pop_back();
        g->scene_ = dontDestroy_;
        for (Transform* t : g->transform_->children_) stack.push_back(t->entity());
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
    // The first scene made becomes active; later ones leave the active scene as it is.
    if (!activeScene_) activeScene_ = s;
    return s;
}

void World::UnloadScene(Scene* scene) {
    if (!scene || scene == dontDestroy_ || scene == prefabScene_) return;
    // Services hear of it while the scene's objects still exist, so they can let go of them.
    for (WorldService* svc : ServiceList()) svc->OnSceneUnloading(*scene);
    // Copied because the scene is freed before the trace is written.
    std::string name = scene->name_;
    std::vector<Entity*> roots;
    for (auto& go : objects_)
        if (go->scene_ == scene && !go->transform_->parent_ && !go->Token().expired()) roots.push_back(go.get());
    bool outer = !passRunning_;
    // Holds off compaction while the collected roots are destroyed, so a DestroyAtOnce in a hook
    // cannot free an object still waiting in the list.
    passRunning_ = true;
    for (Entity* r : roots) DestroyNow(r);
    if (outer) passRunning_ = false;
    if (!passRunning_) RemoveDead();
    scene->loaded_ = false;
    std::erase_if(scenes_, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    if (activeScene_ == scene) {
        activeScene_ = nullptr;
        // There is no break, so the last remaining ordinary scene in the list becomes active. If
        // none is left, it stays nullptr.
        for (auto& s : scenes_)
            if (s.get() != dontDestroy_ && s.get() != prefabScene_) activeScene_ = s.get();
    }
    Trace("scene_unloaded", Value::Object({{"scene", name}}));
}

void World::QueueSceneLoad(const std::string& name, LoadMode mode, std::shared_ptr<SceneLoad> op, int frames) {
    // The total is at least 1 because progress is divided by it.
    pendingLoads_.push_back({name, mode, std::move(op), frames, std::max(1, frames)});
}

void World::ApplyPendingSceneLoad() {
    if (pendingLoads_.empty()) return;
    // Loads apply one at a time, in the order asked.
    PendingLoad& p = pendingLoads_.front();
    // Only the front load counts down, so a second one waits its full time after the first.
    // Progress stops at 0.9 until the scene is really in: with 6 frames it reads 0.15 after the
    // first and 0.9 after the sixth.
    if (p.framesLeft > 0) {
        --p.framesLeft;
        if (p.op) p.op->progress = 0.9f * float(p.framesTotal - p.framesLeft) / float(p.framesTotal);
        return;
    }
    // Taken out of the queue before loading, because code run by the load may queue another one,
    // which can move the entries and leave p dangling.
    PendingLoad load = std::move(p);
    pendingLoads_.erase(pendingLoads_.begin());
    LoadSceneNow(load.name, load.mode);
    if (load.op) {
        load.op->progress = 1.f;
        load.op->isDone = true;
        // Moved out after isDone is set, so a callback that registers another has it called at
        // once and does not change the list being walked.
        auto callbacks = std::move(load.op->completed_);
        for (auto& fn : callbacks) fn(*load.op);
    }
}

void SceneLoad::OnCompleted(std::function<void(SceneLoad&)> fn) {
    if (isDone) fn(*this);
    else completed_.push_back(std::move(fn));
}

}  // namespace vk

namespace vk {
// Suspensions nest, and only the call that brings the count to zero wakes anything, so that call
// must be given all the roots that are still to wake.
void World::ResumeWake(const std::vector<Entity*>& roots) {
    if (wakeSuspended_ > 0) --wakeSuspended_;
    if (wakeSuspended_ > 0) return;
    for (Entity* r : roots)
        if (!r->Token().expired()) WakeTree(r);
}
}  // namespace vk

namespace vk {
// Drops what was cached from the old directory, so later lookups do not mix the two. Scenes
// already loaded are left alone.
void World::SetAssetsDir(const std::filesystem::path& dir) {
    options_.assetsDir = dir;
    buildListRead_ = false;
    buildList_.clear();
    sceneAliases_.clear();
    prefabs_.clear();  // the templates stay in the prefab scene, unreachable
}
}  // namespace vk

namespace vk {
// Returns a copy, so a caller can loop over it while services are being added.
std::vector<WorldService*> World::ServiceList() const {
    return serviceOrder_;
}
}  // namespace vk
