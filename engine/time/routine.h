#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace qm::engine {

class Component;
class Log;
class Time;
class RoutineScheduler;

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
// or is destroyed (disabling only the component does not end it).
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, GameTime, RealTime, Until };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        WaitKind wait = WaitKind::None;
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

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(WaitUntil w);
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

// Runs the routines of every component. Update() is the frame's routine step.
class RoutineScheduler {
  public:
    RoutineScheduler(Time& time, Log& log);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once (inside this call, guarded), then keeps the routine until it ends.
    RoutineHandle Start(Routine routine, Component& owner);
    // Ends the routine; a stale or zero handle is ignored. Safe from inside a routine step.
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(const Component& owner);
    // Resumes every routine whose wait is due. Routines started during this pass wait for the next one.
    void Update();
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;
    void StopAll();

    const Time& GetTime() const { return _time; }

  private:
    struct Entry;
    void Resume(Entry& entry);
    bool IsDue(const Entry& entry) const;
    void Finish(Entry& entry);
    bool OwnerKeepsRunning(const Entry& entry) const;
    std::string WhereOf(const Entry& entry) const;
    Entry* Find(uint64_t id) const;
    std::unique_ptr<Entry> NewEntry();
    void Recycle(std::unique_ptr<Entry> entry);

    Time& _time;
    Log& _log;
    uint64_t _nextId = 1;
    std::vector<std::unique_ptr<Entry>> _entries;
    std::vector<std::unique_ptr<Entry>> _started;  // started during Update(), merged after
    std::vector<std::unique_ptr<Entry>> _spare;    // finished entries kept for the next starts
    bool _updating = false;
};

}  // namespace qm::engine
