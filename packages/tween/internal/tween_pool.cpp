/*
 * Stores tweens in reusable slots and steps them once per frame. Update walks the top-level slots
 * and hands each its elapsed time. Advance then takes off the delay, reads the start value once,
 * writes the eased value and runs the callbacks, while a sequence passes its time on to its
 * entries through AdvanceEntries. Ending has two stages: Retire makes a slot's handles stale at
 * once, and Free, reached through Compact, later drops its contents and makes the index reusable.
 * That gap lets callbacks kill or create tweens while the pass is still using the slots.
 */
#include "packages/tween/internal/tween_pool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/guard.h"
#include "engine/platform/log.h"
#include "engine/time/time.h"

namespace qm::tween::internal {

namespace {

// Ends are compared within a microsecond, as the routines' waits are, so that a tween and a wait of
// the same length started together end on the same frame.
constexpr double kEpsilon = 1e-6;
// Passed as a local time to finish a tween: it stays beyond any end even after delays and entry
// times are subtracted.
constexpr double kForever = std::numeric_limits<double>::max();

// Negative, infinite and not-a-number lengths become 0, so -2 gives 0 and 0.5 stays 0.5.
double Seconds(float value) {
    return std::isfinite(value) && value > 0.0f ? static_cast<double>(value) : 0.0;
}

}  // namespace

TweenPool::TweenPool(const engine::Time& time, engine::Log& log) : _time(time), _log(log) {}

TweenPool::~TweenPool() = default;

double TweenPool::Now(bool realTime) const {
    return realTime ? _time.RealTime() : _time.GameTime();
}

TweenId TweenPool::Allocate() {
    uint32_t index = 0;
    if (_free.empty()) {
        // Indices run on without gaps, so a new chunk is due exactly when the count is a multiple
        // of 256: slot 255 ends the first chunk and slot 256 opens the second.
        if (_slotCount % kChunk == 0) {
            _chunks.push_back(std::make_unique<Slot[]>(kChunk));
        }
        index = _slotCount++;
    } else {
        index = _free.back();
        _free.pop_back();
    }
    Slot& slot = At(index);
    // The generation has to survive the reset. If it went back to 0, a handle to an earlier tween
    // in this slot could match the new one.
    const uint32_t generation = slot.generation;
    slot = Slot{};
    slot.generation = generation;
    slot.inUse = true;
    slot.live = true;
    // Every slot starts on game time; SetRealTime moves this reading to the other clock.
    slot.createdAt = Now(false);
    _active.push_back(index);
    return {index, generation};
}

TweenId TweenPool::Create(std::unique_ptr<Driver> driver, float duration) {
    const TweenId id = Allocate();
    Slot& slot = At(id.index);
    slot.driver = std::move(driver);
    slot.duration = Seconds(duration);
    return id;
}

TweenId TweenPool::CreateSequence() {
    const TweenId id = Allocate();
    At(id.index).sequence = std::make_unique<SequenceData>();
    return id;
}

Slot* TweenPool::Find(TweenId id) {
    if (id.index >= _slotCount) {
        return nullptr;
    }
    Slot& slot = At(id.index);
    return slot.live && slot.generation == id.generation ? &slot : nullptr;
}

const Slot* TweenPool::Find(TweenId id) const {
    return const_cast<TweenPool*>(this)->Find(id);
}

void TweenPool::SetDelay(TweenId id, float seconds) {
    if (Slot* slot = Find(id); slot && !slot->started) {
        slot->delay = Seconds(seconds);
    }
}

void TweenPool::SetRealTime(TweenId id, bool realTime) {
    Slot* slot = Find(id);
    if (!slot || slot->realTime == realTime) {
        return;
    }
    // Keeps the time already run, measured on the old clock.
    const double elapsed = Now(slot->realTime) - slot->createdAt;
    slot->realTime = realTime;
    // With a tween made at game time 10, switched at game time 12 and real time 50, elapsed is 2
    // and createdAt becomes 48, so it goes on from 2 seconds.
    slot->createdAt = Now(realTime) - elapsed;
}

void TweenPool::SetCallback(TweenId id, std::function<void()> Slot::*which, std::function<void()> callback) {
    // The depth counts every callback running for this slot, so neither of its two callbacks can
    // be replaced from inside one. Assigning would destroy a function that is still executing.
    if (Slot* slot = Find(id); slot && slot->callbackDepth == 0) {
        slot->*which = std::move(callback);
    }
}

void TweenPool::Kill(TweenId id, bool complete) {
    Slot* slot = Find(id);
    // While a completing kill is under way, further kills from its callbacks are ignored,
    // including those without `complete`.
    if (!slot || slot->finishing) {
        return;
    }
    if (!complete) {
        Retire(id.index);
        return;
    }
    slot->finishing = true;
    // Completion takes the normal path, so the end value, OnUpdate and OnComplete come in the same
    // order as at a natural end.
    Advance(id.index, kForever);
}

bool TweenPool::IsFreshEntry(uint32_t sequence, TweenId child) const {
    const Slot* entry = Find(child);
    return entry && child.index != sequence && entry->parent == kNoSlot && !entry->started;
}

bool TweenPool::Insert(TweenId sequence, TweenId child, double at, bool isAppend) {
    Slot* owner = Find(sequence);
    if (!owner || !owner->sequence || owner->started || !IsFreshEntry(sequence.index, child)) {
        return false;
    }
    Slot& entry = At(child.index);
    entry.parent = sequence.index;
    // The child is still listed in _active. Update skips it because it has a parent, and the next
    // compaction removes it from the list.
    _needsCompact = true;
    entry.realTime = false;
    at = std::max(at, 0.0);
    SequenceData& data = *owner->sequence;
    if (isAppend) {
        data.lastAppendStart = at;
    }
    // upper_bound places the entry after those with the same time, so entries at equal times run
    // in the order they were added.
    const auto place = std::upper_bound(data.entries.begin(), data.entries.end(), at,
                                        [](double t, const SequenceEntry& e) { return t < e.at; });
    data.entries.insert(place, SequenceEntry{at, child.index, {}, false});
    // An entry at 1 with delay 0.5 and duration 2 pushes the end to 3.5. The lengths are read here
    // only, so a later change to the entry's delay does not move the sequence's end.
    owner->duration = std::max(owner->duration, at + entry.delay + entry.duration);
    return true;
}

bool TweenPool::Append(TweenId sequence, TweenId child) {
    const Slot* owner = Find(sequence);
    return owner && Insert(sequence, child, owner->duration, true);
}

// After appending tweens of 1 and 2 seconds, the latest append started at 1, so the joined one
// starts at 1 too. With nothing appended yet it starts at 0.
bool TweenPool::Join(TweenId sequence, TweenId child) {
    const Slot* owner = Find(sequence);
    return owner && owner->sequence && Insert(sequence, child, owner->sequence->lastAppendStart, false);
}

bool TweenPool::AppendInterval(TweenId sequence, float seconds) {
    Slot* owner = Find(sequence);
    if (!owner || !owner->sequence || owner->started) {
        return false;
    }
    // Taken before the duration grows, so that a following Join lands at the start of the interval
    // and not at its end.
    owner->sequence->lastAppendStart = owner->duration;
    owner->duration += Seconds(seconds);
    return true;
}

bool TweenPool::InsertCallback(TweenId sequence, double at, std::function<void()> callback, bool isAppend) {
    Slot* owner = Find(sequence);
    if (!owner || !owner->sequence || owner->started) {
        return false;
    }
    SequenceData& data = *owner->sequence;
    // An appended callback ignores the `at` passed in and uses the current end. It has no length,
    // so a tween appended next starts at the same time.
    if (isAppend) {
        at = owner->duration;
        data.lastAppendStart = at;
    }
    at = std::max(at, 0.0);
    const auto place = std::upper_bound(data.entries.begin(), data.entries.end(), at,
                                        [](double t, const SequenceEntry& e) { return t < e.at; });
    data.entries.insert(place, SequenceEntry{at, kNoSlot, std::move(callback), false});
    owner->duration = std::max(owner->duration, at);
    return true;
}

void TweenPool::Update() {
    // Both clocks are read once, so all tweens of a pass on the same clock see the same time.
    const double game = _time.GameTime();
    const double real = _time.RealTime();
    // Indexed, re-reading the size: tweens made by callbacks during the pass join it at once, at
    // their own time zero.
    _updating = true;
    for (size_t k = 0; k < _active.size(); ++k) {
        const uint32_t index = _active[k];
        const Slot& slot = At(index);
        if (slot.live && slot.parent == kNoSlot) {
            Advance(index, (slot.realTime ? real : game) - slot.createdAt);
        }
    }
    _updating = false;
    Compact();
}

// `local` counts from the tween's creation, or from its entry time inside a sequence, and still
// includes its delay.
void TweenPool::Advance(uint32_t index, double local) {
    Slot& slot = At(index);
    if (!slot.live) {
        return;
    }
    const double t = local - slot.delay;
    if (t < -kEpsilon) {
        return;
    }
    if (!slot.started) {
        slot.started = true;
        if (slot.driver && !slot.driver->Begin(slot.relative)) {
            Retire(index);
            return;
        }
    }
    // A zero duration is always done here, because t is at least -kEpsilon by now. The division
    // below therefore never has a zero divisor.
    const bool done = t >= slot.duration - kEpsilon;
    if (slot.sequence) {
        // On the last step the entries get kForever instead of t, so rounding cannot leave one
        // just short of its end. False means a callback ended the sequence, and nothing more may
        // run for it.
        if (!AdvanceEntries(index, done ? kForever : std::max(t, 0.0))) {
            return;
        }
    } else {
        const float progress = done ? 1.0f : static_cast<float>(std::clamp(t / slot.duration, 0.0, 1.0));
        if (!slot.driver->Apply(Evaluate(slot.ease, progress))) {
            Retire(index);
            return;
        }
    }
    Call(index, slot.onUpdate, "tween OnUpdate");
    // OnUpdate may have killed the tween, in which case OnComplete must not follow.
    if (done && slot.live) {
        // Retired first, so its handles already report it as ended when OnComplete runs. Retire
        // leaves the callback in the slot; Free is what clears it.
        Retire(index);
        Call(index, slot.onComplete, "tween OnComplete");
    }
}

bool TweenPool::AdvanceEntries(uint32_t index, double local) {
    // The entries do not move: a started sequence takes no new ones.
    SequenceData& data = *At(index).sequence;
    for (SequenceEntry& entry : data.entries) {
        if (entry.done) {
            continue;
        }
        const double offset = local - entry.at;
        // Entries are sorted by time, so the ones after this are not due either.
        if (offset < -kEpsilon) {
            break;
        }
        if (entry.child == kNoSlot) {
            // Marked before the call: if the callback completes its own sequence, the nested pass
            // over the entries skips this one instead of running it again.
            entry.done = true;
            Call(index, entry.callback, "sequence callback");
        } else {
            // The child takes off its own delay. With the sequence at 2, an entry at 1 with delay
            // 0.5 gets offset 1 and runs at 0.5.
            Advance(entry.child, offset);
            // A child that was killed or lost its target also counts as done, and the sequence
            // carries on without it.
            entry.done = !At(entry.child).live;
        }
        if (!At(index).live) {
            return false;
        }
    }
    return true;
}

void TweenPool::Retire(uint32_t index) {
    Slot& slot = At(index);
    if (!slot.live) {
        return;
    }
    slot.live = false;
    // Ids handed out earlier stop matching from here on, although the slot's contents remain until
    // Free.
    ++slot.generation;
    // Entries of a sequence need no compaction of their own, since they are freed together with
    // it.
    _needsCompact = _needsCompact || slot.parent == kNoSlot;
    if (slot.sequence) {
        for (const SequenceEntry& entry : slot.sequence->entries) {
            if (entry.child != kNoSlot) {
                Retire(entry.child);
            }
        }
    }
}

void TweenPool::Free(uint32_t index) {
    Slot& slot = At(index);
    if (!slot.inUse) {
        return;
    }
    // Children go first, because the entry list about to be reset is what leads to them.
    if (slot.sequence) {
        for (const SequenceEntry& entry : slot.sequence->entries) {
            if (entry.child != kNoSlot) {
                Free(entry.child);
            }
        }
    }
    if (slot.live) {
        Retire(index);
    }
    slot.inUse = false;
    slot.parent = kNoSlot;
    slot.driver.reset();
    slot.sequence.reset();
    slot.onComplete = nullptr;
    slot.onUpdate = nullptr;
    _free.push_back(index);
}

void TweenPool::Compact() {
    if (!_needsCompact) {
        return;
    }
    _needsCompact = false;
    size_t kept = 0;
    for (const uint32_t index : _active) {
        const Slot& slot = At(index);
        if (!slot.inUse || slot.parent != kNoSlot) {
            continue;  // recycled with its sequence, or now driven by one
        }
        if (!slot.live) {
            Free(index);
            continue;
        }
        // Survivors move forward in place and keep creation order: 4, 7, 9 with 7 ended becomes 4,
        // 9.
        _active[kept++] = index;
    }
    _active.resize(kept);
}

void TweenPool::Clear() {
    for (const uint32_t index : _active) {
        if (At(index).parent == kNoSlot) {
            // Retire runs no callbacks and takes a sequence's entries down with it.
            Retire(index);
        }
    }
    // Inside the pass (a callback ending everything) the slots are recycled when the pass ends.
    if (!_updating) {
        Compact();
    }
}

void TweenPool::CompleteAll() {
    // Only those that exist now: completion callbacks that start new tweens must not keep this going.
    const size_t count = _active.size();
    for (size_t k = 0; k < count; ++k) {
        const Slot& slot = At(_active[k]);
        if (slot.live && slot.parent == kNoSlot) {
            Kill({_active[k], slot.generation}, true);
        }
    }
    if (!_updating) {
        Compact();
    }
}

size_t TweenPool::ActiveCount() const {
    return static_cast<size_t>(std::count_if(_active.begin(), _active.end(), [&](uint32_t index) {
        const Slot& slot = At(index);
        // The list can still hold ended slots and tweens that have moved into a sequence, so both
        // are filtered out.
        return slot.live && slot.parent == kNoSlot;
    }));
}

void TweenPool::Call(uint32_t index, std::function<void()>& callback, const char* what) {
    if (!callback) {
        return;
    }
    // This reference stays valid even if the callback creates tweens, because a new chunk does not
    // move existing slots.
    Slot& slot = At(index);
    ++slot.callbackDepth;
    engine::Guarded(
        _log, [&] { return WhereOf(index); }, what, callback);
    --slot.callbackDepth;
}

std::string TweenPool::WhereOf(uint32_t index) const {
    const Slot& slot = At(index);
    return slot.driver ? slot.driver->Where() : std::string("tween sequence");
}

}  // namespace qm::tween::internal
