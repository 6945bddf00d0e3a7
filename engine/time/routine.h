#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace qm::engine {

class Component;
class Log;
class Time;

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
