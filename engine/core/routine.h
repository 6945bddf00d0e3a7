#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

namespace qm::engine {

// Awaitables of a routine. Whatever the wait, a routine is not resumed again in the frame it awaited in.
struct NextFrame {};
struct WaitSeconds {  // game time: stands still while the time scale is 0
    double seconds;
};
struct WaitRealSeconds {  // real time, independent of the time scale
    double seconds;
};
struct WaitUntil {  // checked once per frame from the next frame on
    std::function<bool()> predicate;
};

// Work that spans frames: a C++20 coroutine started by a component. Its first step runs inside the
// start call; it ends when it returns, when stopped, or when its owner's scene object becomes inactive
// or is destroyed (disabling only the component does not end it). The scheduler that runs it
// (engine/time/routine.h) reads the clock: a step only says what it waits for.
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, GameTime, RealTime, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        // Seconds asked for by the step (GameTime, RealTime); the scheduler turns them into waitEnd.
        double waitSeconds = 0.0;
        double waitEnd = 0.0;
        uint64_t waitFrame = 0;
        std::function<bool()> predicate;
        std::exception_ptr exception;

        // Frames come from per-thread free lists by size, so a routine started on an event (a
        // trigger entered, a window opened) costs no heap allocation once one of its size has run.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        std::suspend_always await_transform(NextFrame) {
            wait = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds w) {
            wait = WaitKind::GameTime;
            waitSeconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitRealSeconds w) {
            wait = WaitKind::RealTime;
            waitSeconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = WaitKind::Until;
            predicate = std::move(w.predicate);
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame over to the scheduler.
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

  private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle = nullptr;
};

// Identifies a started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace qm::engine
