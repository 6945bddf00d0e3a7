#pragma once

#include <chrono>
#include <optional>

namespace qm::engine {

// The local date and time the game sees (daily rewards, advertisement expiry). Follows the system
// clock unless set; once set it stands still except when advanced, so tests are exact.
class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    TimePoint Now() const;
    // UTC offset of local time at `t`, in minutes (the fixed offset if one was set).
    int UtcOffsetMinutes(TimePoint t) const;

    void Set(TimePoint t, std::optional<int> utcOffsetMinutes = std::nullopt);
    void Advance(std::chrono::duration<double> seconds);
    void FollowSystem();
    bool IsFixed() const { return _fixed.has_value(); }

  private:
    std::optional<TimePoint> _fixed;
    std::optional<int> _fixedOffset;
};

}  // namespace qm::engine
