/*
 * Serves either the system clock or a pinned instant, depending on whether `_fixed` holds a value.
 * The UTC offset is pinned separately, so a fixed time can still use the system's time zone.
 */
#include "engine/time/wall_clock.h"

#include <ctime>

namespace qm::engine {

WallClock::TimePoint WallClock::Now() const {
    return _fixed ? *_fixed : std::chrono::system_clock::now();
}

int WallClock::UtcOffsetMinutes(TimePoint t) const {
    if (_fixedOffset) {
        return *_fixedOffset;
    }
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0;
    }
    // `tm_gmtoff` is in seconds east of UTC: 7200 gives 120.
    return static_cast<int>(local.tm_gmtoff / 60);
}

void WallClock::Set(TimePoint t, std::optional<int> utcOffsetMinutes) {
    _fixed = t;
    _fixedOffset = utcOffsetMinutes;
}

void WallClock::Advance(std::chrono::duration<double> seconds) {
    // The first advance pins a running clock at the current system time, and from then on it
    // stands still.
    if (!_fixed) {
        _fixed = std::chrono::system_clock::now();
    }
    *_fixed += std::chrono::round<std::chrono::system_clock::duration>(seconds);
}

void WallClock::FollowSystem() {
    _fixed.reset();
    _fixedOffset.reset();
}

}  // namespace qm::engine
