#include "engine/time/routine.h"

#include <algorithm>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/time/time.h"

namespace qm::engine {

namespace {
// Wait ends are compared within a microsecond so that a wait of whole frames under the simulated
// clock ends on its frame, not one later, despite rounding of frames × step.
constexpr double kEpsilon = 1e-6;

constexpr std::size_t kSpareEntries = 1024;
}  // namespace

// The owner is held by raw pointer and by its life token: the token tells whether the pointer may
// still be followed, since a destroyed component's memory can be freed while its routine is kept.
struct RoutineScheduler::Entry {
    uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    std::weak_ptr<LifeToken> ownerLife;
    uint32_t epoch = 0;
    bool running = false;
    bool stopRequested = false;
};

RoutineScheduler::RoutineScheduler(Time& time, Log& log) : _time(time), _log(log) {
    // Kept at full size from the start: a frame in which more routines finish than ever before
    // would otherwise grow the list, an allocation in the middle of play.
    _spare.reserve(kSpareEntries);
    _started.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : _entries) {
        Finish(*entry);
    }
    for (auto& entry : _started) {
        Finish(*entry);
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component& owner) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return {};
    }
    std::unique_ptr<Entry> entry = NewEntry();
    entry->id = _nextId++;
    entry->handle = handle;
    entry->owner = &owner;
    entry->ownerLife = owner.Life();
    entry->epoch = owner._routineEpoch;
    if (!OwnerKeepsRunning(*entry)) {
        handle.destroy();
        Recycle(std::move(entry));
        _log.Warning(owner.DebugPath() + ": routine not started, its object is inactive or destroyed");
        return {};
    }
    ++owner._routineCount;

    Entry& started = *entry;
    // Entries are kept by pointer, so a routine that starts others in its first step stays put.
    (_updating ? _started : _entries).push_back(std::move(entry));
    Resume(started);
    return RoutineHandle{started.id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) {
        return;
    }
    Entry* entry = Find(handle.id);
    if (!entry || !entry->handle) {
        return;
    }
    if (entry->running) {
        // Its frame is still executing: it is destroyed once the step returns.
        entry->stopRequested = true;
    } else {
        Finish(*entry);
    }
}

void RoutineScheduler::StopAllOwnedBy(const Component& owner) {
    // O(1): a scene unload stops the routines of thousands of owners. Entries of an older epoch no
    // longer count as running and are freed at the next routine step.
    ++const_cast<Component&>(owner)._routineEpoch;
}

void RoutineScheduler::StopAll() {
    for (auto* list : {&_entries, &_started}) {
        for (size_t i = 0; i < list->size(); ++i) {
            Entry& entry = *(*list)[i];
            if (entry.running) {
                entry.stopRequested = true;
            } else {
                Finish(entry);
            }
        }
    }
}

void RoutineScheduler::Update() {
    if (_updating) {
        return;
    }
    _updating = true;
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = *_entries[i];
        if (!entry.handle || entry.running) {
            continue;
        }
        if (!OwnerKeepsRunning(entry)) {
            Finish(entry);
            continue;
        }
        bool due = false;
        if (!Guarded(
                _log, [&] { return WhereOf(entry); }, "routine wait condition",
                [&] { due = IsDue(entry); })) {
            Finish(entry);
            continue;
        }
        if (due) {
            Resume(entry);
        }
    }
    _updating = false;

    // Compacted in place, keeping the order routines resume in; finished entries are kept for reuse.
    size_t kept = 0;
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (!_entries[i]->handle) {
            Recycle(std::move(_entries[i]));
        } else if (kept != i) {
            _entries[kept++] = std::move(_entries[i]);
        } else {
            ++kept;
        }
    }
    _entries.resize(kept);
    for (auto& entry : _started) {
        if (entry->handle) {
            _entries.push_back(std::move(entry));
        } else {
            Recycle(std::move(entry));
        }
    }
    _started.clear();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* entry = handle ? Find(handle.id) : nullptr;
    return entry && entry->handle && !entry->stopRequested && OwnerKeepsRunning(*entry);
}

size_t RoutineScheduler::Count() const {
    const auto live = [this](const std::unique_ptr<Entry>& entry) {
        return entry->handle && !entry->stopRequested && OwnerKeepsRunning(*entry);
    };
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), live) +
                               std::count_if(_started.begin(), _started.end(), live));
}

void RoutineScheduler::Resume(Entry& entry) {
    Routine::promise_type& promise = entry.handle.promise();
    promise.wait = Routine::WaitKind::None;
    promise.predicate = nullptr;
    entry.running = true;
    Guarded(
        _log, [&] { return WhereOf(entry); }, "routine step",
        [&] {
            entry.handle.resume();
            if (promise.exception) {
                std::rethrow_exception(std::exchange(promise.exception, nullptr));
            }
        });
    entry.running = false;
    if (entry.handle.done() || entry.stopRequested) {
        Finish(entry);
        return;
    }
    // The step said what it waits for; the wait counts from now.
    promise.waitFrame = _time.FrameCount();
    if (promise.wait == Routine::WaitKind::GameTime) {
        promise.waitEnd = _time.GameTime() + promise.waitSeconds;
    } else if (promise.wait == Routine::WaitKind::RealTime) {
        promise.waitEnd = _time.RealTime() + promise.waitSeconds;
    }
}

bool RoutineScheduler::IsDue(const Entry& entry) const {
    const Routine::promise_type& promise = entry.handle.promise();
    if (_time.FrameCount() <= promise.waitFrame) {
        return false;
    }
    switch (promise.wait) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::NextFrame:
            return true;
        case Routine::WaitKind::GameTime:
            return _time.GameTime() >= promise.waitEnd - kEpsilon;
        case Routine::WaitKind::RealTime:
            return _time.RealTime() >= promise.waitEnd - kEpsilon;
        case Routine::WaitKind::Until:
            return promise.predicate();
    }
    return true;
}

std::unique_ptr<RoutineScheduler::Entry> RoutineScheduler::NewEntry() {
    if (_spare.empty()) {
        return std::make_unique<Entry>();
    }
    std::unique_ptr<Entry> entry = std::move(_spare.back());
    _spare.pop_back();
    *entry = Entry{};
    return entry;
}

void RoutineScheduler::Recycle(std::unique_ptr<Entry> entry) {
    if (entry && _spare.size() < kSpareEntries) {
        _spare.push_back(std::move(entry));
    }
}

void RoutineScheduler::Finish(Entry& entry) {
    if (!entry.handle) {
        return;
    }
    Routine::Handle handle = std::exchange(entry.handle, nullptr);
    entry.stopRequested = false;
    if (!entry.ownerLife.expired() && entry.owner->_routineCount > 0) {
        --entry.owner->_routineCount;
    }
    handle.destroy();
}

bool RoutineScheduler::OwnerKeepsRunning(const Entry& entry) const {
    if (entry.ownerLife.expired() || !entry.owner->IsAlive()) {
        return false;
    }
    if (entry.epoch != entry.owner->_routineEpoch) {
        return false;
    }
    const SceneObject* object = entry.owner->_owner;
    return object && object->IsAlive() && object->IsLive();
}

std::string RoutineScheduler::WhereOf(const Entry& entry) const {
    return entry.ownerLife.expired() ? std::string("(destroyed component)") : entry.owner->DebugPath();
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) const {
    for (const auto* list : {&_entries, &_started}) {
        for (const auto& entry : *list) {
            if (entry->id == id) {
                return entry.get();
            }
        }
    }
    return nullptr;
}

}  // namespace qm::engine
