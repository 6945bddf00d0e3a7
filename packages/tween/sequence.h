#pragma once

#include <functional>

#include "packages/tween/handle.h"

namespace qm::tween {

class TweenRunner;

// A time line of tweens and timed callbacks that runs as one tween: it can be delayed, put on real
// time, killed, and given completion and update callbacks; it can itself be an entry of another
// sequence. Its entries follow its clock, not their own.
//
// Build it in the frame it is made (it starts in that frame's tween step); entries added once it
// has started, and tweens that have started or already belong to a sequence, are ignored. Give an
// entry its delay before adding it: an entry occupies its delay plus its duration.
class Sequence final : public internal::Controls<Sequence> {
  public:
    Sequence() = default;

    // Starts `entry` at the time line's current end.
    Sequence& Append(const Handle& entry);
    // Starts `entry` where the latest appended entry (tween, interval or callback) started.
    Sequence& Join(const Handle& entry);
    // Starts `entry` at `seconds` from the sequence's start.
    Sequence& Insert(float seconds, const Handle& entry);
    // Extends the time line by `seconds` of nothing (an appended entry, for Join).
    Sequence& AppendInterval(float seconds);
    // Runs `callback` (guarded) when the time line reaches its current end, or `seconds`.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

  private:
    Sequence(std::weak_ptr<internal::TweenPool> pool, internal::TweenId id) : Controls(std::move(pool), id) {}
    friend class TweenRunner;
};

}  // namespace qm::tween
