/*
 * Checks a clock for calendar time that either follows the system clock or stands at a set time.
 * Set and Advance fix it, FollowSystem releases it, and IsFixed tells which mode is active. The
 * UTC offset comes from the process's local time zone unless Set was given one, so that test
 * switches the zone through the environment and restores it afterwards.
 */
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qm::engine {
namespace {

using namespace std::chrono_literals;
using SystemClock = std::chrono::system_clock;

// 2024-03-01 12:00:00 UTC
const WallClock::TimePoint kNoon = SystemClock::from_time_t(1709294400);

TEST(WallClockTest, SetClockStandsStillUntilAdvanced) {
    WallClock clock;
    clock.Set(kNoon);
    EXPECT_TRUE(clock.IsFixed());
    EXPECT_EQ(clock.Now(), kNoon);
    EXPECT_EQ(clock.Now(), kNoon);

    clock.Advance(std::chrono::duration<double>(1.5));
    EXPECT_EQ(clock.Now(), kNoon + 1500ms);
    clock.Advance(24h);
    EXPECT_EQ(clock.Now(), kNoon + 24h + 1500ms);
}

TEST(WallClockTest, AdvancingAFollowingClockFixesItAtNowFirst) {
    WallClock clock;
    EXPECT_FALSE(clock.IsFixed());
    // The system clock is read on both sides of the call, because the moment at which Advance
    // fixes the clock is not known exactly. The fixed time must lie between the two readings plus
    // one hour.
    const auto before = SystemClock::now();
    clock.Advance(1h);
    const auto after = SystemClock::now();
    EXPECT_TRUE(clock.IsFixed());
    EXPECT_GE(clock.Now(), before + 1h);
    EXPECT_LE(clock.Now(), after + 1h);
}

TEST(WallClockTest, FollowSystemReturnsToTheSystemClock) {
    WallClock clock;
    clock.Set(kNoon, 60);
    clock.FollowSystem();
    EXPECT_FALSE(clock.IsFixed());
    const auto before = SystemClock::now();
    const auto now = clock.Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, SystemClock::now());
}

// Changes the time zone of the whole process for one scope. The old value is copied, since setenv
// may invalidate the pointer from getenv, and an empty optional records that TZ was not set at
// all. tzset makes the C library read the variable again. Copying is disabled because each copy
// would restore the zone once more.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            _old = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (_old) {
            setenv("TZ", _old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> _old;
};

TEST(WallClockTest, OffsetComesFromTheLocalZoneUnlessFixed) {
    WallClock clock;
    {
        // POSIX zone strings count the offset westwards, so -5:30 means ahead of UTC: 5 * 60 + 30
        // = 330 minutes.
        const ScopedTimeZone zone("<+0530>-5:30");
        EXPECT_EQ(clock.UtcOffsetMinutes(kNoon), 330);
        clock.Set(kNoon);
        EXPECT_EQ(clock.UtcOffsetMinutes(clock.Now()), 330);
    }
    {
        const ScopedTimeZone zone("UTC0");
        EXPECT_EQ(clock.UtcOffsetMinutes(kNoon), 0);
        clock.Set(kNoon, -300);
        EXPECT_EQ(clock.UtcOffsetMinutes(kNoon), -300);
        // A given offset applies to any time asked about, here 180 days later, and not just to the
        // time that was set.
        EXPECT_EQ(clock.UtcOffsetMinutes(kNoon + 24h * 180), -300);
    }
}

}  // namespace
}  // namespace qm::engine
