#pragma once

#include <chrono>

namespace qm::engine {

// Holds a loop to a target rate by sleeping until each frame's deadline. A frame that ran late moves
// the schedule instead of being caught up (no bursts after a stall).
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    // `fps` below 1: no waiting at all.
    void SetTargetRate(int fps) { _fps = fps; }
    // Waits until the next deadline. `presentWaitedForDisplay`: the frame was shown with vsync, which
    // already waited for the display, so the schedule restarts from now instead of adding a sleep.
    void EndFrame(bool presentWaitedForDisplay);

  private:
    int _fps = 60;
    Clock::time_point _deadline{};
    bool _started = false;
};

}  // namespace qm::engine
