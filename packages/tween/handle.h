#pragma once

#include <functional>
#include <memory>

#include "packages/tween/easing.h"
#include "packages/tween/internal/tween_pool.h"

namespace qm::tween {

// Identifies a tween or a sequence. Copies refer to the same tween. Stays valid and harmless after
// the tween ended, was killed or lost its target, and after its engine is gone: every call then
// does nothing.
class Handle {
  public:
    Handle() = default;

    // Running or waiting out its delay.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    // Ends it now. With `complete`, it first jumps to its end value (a sequence: every entry and
    // timed callback not yet reached, in time-line order) and runs its update and completion
    // callbacks; without, no callback runs.
    void Kill(bool complete = false);
    // Seconds from start to end, without the delay (a sequence: its time line's length); 0 once ended.
    float Duration() const;

  protected:
    Handle(std::weak_ptr<internal::TweenPool> pool, internal::TweenId id) : _pool(std::move(pool)), _id(id) {}

    void ApplyEase(Ease ease);
    void ApplyDelay(float seconds);
    void ApplyRelative(bool relative);
    void ApplyRealTime(bool realTime);
    void ApplyOnComplete(std::function<void()> callback);
    void ApplyOnUpdate(std::function<void()> callback);

    std::weak_ptr<internal::TweenPool> _pool;
    internal::TweenId _id;

    friend class Sequence;
};

namespace internal {

// The settings shared by tweens and sequences, returning the handle's own type for chaining. Set
// them in the frame the tween is made: it starts in that frame's tween step.
template <class Self>
class Controls : public Handle {
  public:
    using Handle::Handle;

    // The ease of its progress (OutQuad unless set). A sequence ignores it.
    Self& SetEase(Ease ease) {
        ApplyEase(ease);
        return Me();
    }
    // Seconds of its clock before it starts (its start value is read when the delay has passed).
    // Negative and not-a-number values count as 0. Ignored once started.
    Self& SetDelay(float seconds) {
        ApplyDelay(seconds);
        return Me();
    }
    // The end value given at creation becomes a change added to the start value.
    Self& SetRelative(bool relative = true) {
        ApplyRelative(relative);
        return Me();
    }
    // Runs on real time, unaffected by the time scale (game time otherwise). Inside a sequence the
    // sequence's clock rules.
    Self& UseRealTime(bool realTime = true) {
        ApplyRealTime(realTime);
        return Me();
    }
    // Runs once when it reaches its end (guarded: an exception is logged and the frame goes on). Not
    // run when killed without completing or when its target is destroyed.
    Self& OnComplete(std::function<void()> callback) {
        ApplyOnComplete(std::move(callback));
        return Me();
    }
    // Runs every frame it moves, after the new value is written (guarded).
    Self& OnUpdate(std::function<void()> callback) {
        ApplyOnUpdate(std::move(callback));
        return Me();
    }

  private:
    Self& Me() { return static_cast<Self&>(*this); }
};

}  // namespace internal

}  // namespace qm::tween
