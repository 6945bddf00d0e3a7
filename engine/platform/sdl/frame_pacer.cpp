/*
 * Sleeps out the rest of each frame's period on a steady clock.
 */
#include "engine/platform/sdl/frame_pacer.h"

#include <thread>

namespace qm::engine {

void FramePacer::EndFrame(bool presentWaitedForDisplay) {
    if (_fps < 1) {
        return;
    }
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _fps));
    const Clock::time_point now = Clock::now();
    if (!_started || presentWaitedForDisplay) {
        _started = true;
        _deadline = now + period;
        if (presentWaitedForDisplay) {
            return;
        }
    }
    if (now < _deadline) {
        std::this_thread::sleep_until(_deadline);
        // Counts from the old deadline, not from the wake-up: at 50 fps, waking 1 ms late still
        // leaves the next deadline 20 ms after the last.
        _deadline += period;
    } else {
        _deadline = now + period;
    }
}

}  // namespace qm::engine
