#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packages/tween/easing.h"
#include "packages/tween/internal/driver.h"

namespace qm::engine {
class Log;
class Time;
}  // namespace qm::engine

namespace qm::tween::internal {

inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// A tween's place in the pool; the generation tells a handle whether the tween is still the one it
// was made for.
struct TweenId {
    uint32_t index = kNoSlot;
    uint32_t generation = 0;
};

struct SequenceEntry {
    double at = 0.0;  // seconds from the sequence's start (after its delay)
    uint32_t child = kNoSlot;
    std::function<void()> callback;  // when there is no child
    bool done = false;
};

struct SequenceData {
    std::vector<SequenceEntry> entries;  // ordered by `at`, then by insertion
    double lastAppendStart = 0.0;
};

struct Slot {
    uint32_t generation = 0;
    bool inUse = false;      // not on the free list
    bool live = false;       // running or waiting; false once ended, killed or its target gone
    bool started = false;    // its delay has passed and its start value is read
    bool finishing = false;  // being completed by a kill; guards re-entry from its own callbacks
    bool relative = false;
    bool realTime = false;
    int callbackDepth = 0;  // a callback cannot be replaced while it runs
    Ease ease = kDefaultEase;
    uint32_t parent = kNoSlot;  // the sequence it belongs to
    double createdAt = 0.0;     // clock reading when made (top level only)
    double delay = 0.0;
    double duration = 0.0;  // of a sequence: its time line's end
    std::unique_ptr<Driver> driver;
    std::unique_ptr<SequenceData> sequence;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
};

// Storage and stepping of every tween of one engine. Slots are reused, so running tweens never
// allocate; a slot ends (its handles go stale) at once and is recycled after the frame's pass.
class TweenPool {
  public:
    TweenPool(const engine::Time& time, engine::Log& log);
    ~TweenPool();
    TweenPool(const TweenPool&) = delete;
    TweenPool& operator=(const TweenPool&) = delete;

    TweenId Create(std::unique_ptr<Driver> driver, float duration);
    TweenId CreateSequence();
    // The slot of a tween that is still running or waiting; null otherwise.
    Slot* Find(TweenId id);
    const Slot* Find(TweenId id) const;

    void SetDelay(TweenId id, float seconds);
    void SetRealTime(TweenId id, bool realTime);
    void SetCallback(TweenId id, std::function<void()> Slot::*which, std::function<void()> callback);
    void Kill(TweenId id, bool complete);

    // Sequence building; false (nothing changed) when the sequence has started, or the entry is not a
    // fresh tween of its own.
    bool Insert(TweenId sequence, TweenId child, double at, bool isAppend);
    bool Append(TweenId sequence, TweenId child);
    bool Join(TweenId sequence, TweenId child);
    bool AppendInterval(TweenId sequence, float seconds);
    bool InsertCallback(TweenId sequence, double at, std::function<void()> callback, bool isAppend);

    // The frame's pass: advances every top-level tween on its clock, then recycles ended slots.
    void Update();
    // Ends everything silently.
    void Clear();
    // Completes every top-level tween that exists now (see Kill).
    void CompleteAll();
    // Tweens and sequences running or waiting at the top level.
    size_t ActiveCount() const;

  private:
    TweenId Allocate();
    double Now(bool realTime) const;
    void Advance(uint32_t index, double local);
    bool AdvanceEntries(uint32_t index, double local);
    void Retire(uint32_t index);
    void Free(uint32_t index);
    void Compact();
    void Call(uint32_t index, std::function<void()>& callback, const char* what);
    std::string WhereOf(uint32_t index) const;
    bool IsFreshEntry(uint32_t sequence, TweenId child) const;

    Slot& At(uint32_t index) { return _chunks[index / kChunk][index % kChunk]; }
    const Slot& At(uint32_t index) const { return _chunks[index / kChunk][index % kChunk]; }

    // Slots live in fixed chunks, so they stay in place while callbacks create tweens.
    static constexpr uint32_t kChunk = 256;

    const engine::Time& _time;
    engine::Log& _log;
    std::vector<std::unique_ptr<Slot[]>> _chunks;
    uint32_t _slotCount = 0;
    std::vector<uint32_t> _free;
    std::vector<uint32_t>
        _active;  // top-level slots in creation order (and moved-in entries until compacted)
    bool _updating = false;
    bool _needsCompact = false;  // a top-level tween ended or joined a sequence since the last compaction
};

}  // namespace qm::tween::internal
