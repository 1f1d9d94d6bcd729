#pragma once
// The engine's subsystems as the frame loop sees them. Each module (physics, navigation,
// animation, input, render, audio, network) installs its implementation into the World; until it
// does, a do-nothing default stands in, so a world runs headless with whatever is linked.
#include <string>

namespace vk {

class Scene;

struct WorldService {
    virtual ~WorldService() = default;
    /// A scene finished loading (its objects exist and are awake).
    virtual void OnSceneLoaded(Scene&) {}
    /// A scene is about to be unloaded.
    virtual void OnSceneUnloading(Scene&) {}
};

struct InputService : WorldService {
    /// Reads window/device events for this frame. Returns false when the player asked to quit.
    virtual bool PollEvents() { return true; }
};

struct PhysicsService : WorldService {
    /// One fixed step of `dt` game seconds: move bodies, then deliver trigger, contact and
    /// particle callbacks.
    virtual void Step(float dt) {}
};

struct NavigationService : WorldService {
    virtual void Step(float dt) {}
};

struct AnimationService : WorldService {
    /// Evaluates every animation controller: states, transitions, events, IK callbacks.
    virtual void Evaluate(float dt) {}
};

struct RenderService : WorldService {
    /// Draws the frame (cameras, then UI, then the inspector) and presents it.
    virtual void Render() {}
};

struct AudioService : WorldService {
    virtual void Update(float dt) {}
};

struct NetworkService : WorldService {
    /// Advances transfers in flight without blocking (once a frame, after input).
    virtual void Pump() {}
};

}  // namespace vk
