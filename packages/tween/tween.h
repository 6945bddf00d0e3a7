#pragma once

#include "packages/tween/handle.h"

namespace qm::tween {

class TweenRunner;

// A running tween of one value, made by the functions of tweens.h (or TweenRunner::Make). It
// starts in the tween step of the frame it is made in, at the clock reading of that moment, so a
// tween of d seconds made during frame k (or before the first frame, k = 0) ends on frame k + d × 60
// under the simulated clock.
class Tween final : public internal::Controls<Tween> {
  public:
    Tween() = default;

  private:
    Tween(std::weak_ptr<internal::TweenPool> pool, internal::TweenId id) : Controls(std::move(pool), id) {}
    friend class TweenRunner;
};

}  // namespace qm::tween
