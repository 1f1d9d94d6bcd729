#pragma once
// Game clock. Game time advances by deltaTime = unscaledDeltaTime × timeScale each frame;
// with timeScale 0 it stands still, and so do game-time waits and delayed calls.
namespace vk {

struct Time {
    /// Seconds of game time since start-up (scaled).
    static inline float time = 0.f;
    /// The same clock in double precision: waits and delayed calls are measured on it, so
    /// long runs do not drift (a float sum of 1/60 s frames loses a frame within minutes).
    static inline double timeAsDouble = 0.0;
    /// Game seconds the current frame advanced (scaled).
    static inline float deltaTime = 0.f;
    /// deltaTime smoothed over recent frames.
    static inline float smoothDeltaTime = 0.f;
    /// Real seconds the current frame took (ignores timeScale).
    static inline float unscaledDeltaTime = 0.f;
    /// Seconds of game time per physics step.
    static inline float fixedDeltaTime = 0.02f;
    /// Game time of the current (or last) physics step.
    static inline float fixedTime = 0.f;
    /// Multiplier of game time; 0 freezes it, 1 is normal speed.
    static inline float timeScale = 1.f;
    /// Real seconds since start-up (headless: frames × 1/60 s, so runs repeat exactly).
    static inline double realtimeSinceStartup = 0.0;
    /// Frames begun since start-up.
    static inline int frameCount = 0;
    /// True while OnFixedStep and physics callbacks run (deltaTime then reads fixedDeltaTime).
    static inline bool inFixedTimeStep = false;
};

}  // namespace vk
