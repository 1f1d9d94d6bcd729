#pragma once
// Routines: C++20 coroutines owned by a behaviour that wait on game time, real time, frames,
// fixed steps, the end of the frame, a condition, or another routine:
//
//     Routine GameController::MissionComplete() {
//         HUD->SetActive(false);
//         co_await Seconds(8.f);
//         uiController->OnMissionComplete(details);
//     }
//
// Waiting allocates nothing: each awaiter lives in the coroutine frame and the scheduler
// keeps only indices. A routine ends with its object's deactivation or destruction.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace vk {

class Behaviour;

/// Identifies a started routine; stays valid (and inert) after the routine ends.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 = none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine that awaits this one, if any
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from per-size free lists: a routine that awaits a step routine every
        // frame (a soldier's state loop) reuses the frame the last step left.
        static void* operator new(std::size_t bytes);
        static void operator delete(void* frame, std::size_t bytes) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept { if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); } return *this; }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting another routine runs it inside this one and resumes when it finishes.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        h_.promise().continuation = awaiting;
        return h_;
    }
    void await_resume() const noexcept {}

private:
    void Reset() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

namespace detail {
/// Routine frames taken from the heap on this thread so far (the rest were reused).
std::size_t RoutineFramesFromHeap();
enum class WaitKind : std::uint8_t { NextFrame, Seconds, RealSeconds, Until, EndOfFrame, FixedStep };
/// Parks the currently running routine (whose innermost frame is `leaf`) on a wait.
void ParkCurrentRoutine(std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                        bool (*pred)(void*) = nullptr, void* predState = nullptr);
}  // namespace detail

struct WaitAwaiter {
    detail::WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::ParkCurrentRoutine(h, kind, seconds); }
    void await_resume() const noexcept {}
};

/// Resumes in the next frame, after Update.
inline WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame}; }
/// Resumes once `t` seconds of game time have passed (stands still at time scale 0).
inline WaitAwaiter Seconds(float t) { return {detail::WaitKind::Seconds, t}; }
/// Resumes once `t` seconds of unscaled time have passed.
inline WaitAwaiter RealSeconds(float t) { return {detail::WaitKind::RealSeconds, t}; }
/// Resumes at the end of the frame, after rendering.
inline WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame}; }
/// Resumes after the next physics step.
inline WaitAwaiter FixedStep() { return {detail::WaitKind::FixedStep}; }

template <class Pred>
struct UntilAwaiter {
    Pred pred;
    bool await_ready() { return pred(); }
    void await_suspend(std::coroutine_handle<> h) {
        detail::ParkCurrentRoutine(h, detail::WaitKind::Until, 0, [](void* s) { return static_cast<UntilAwaiter*>(s)->pred(); }, this);
    }
    void await_resume() const noexcept {}
};
/// Resumes (checked once a frame, after Update) when `pred()` is true.
template <class Pred>
UntilAwaiter<Pred> Until(Pred pred) { return {std::move(pred)}; }

}  // namespace vk
