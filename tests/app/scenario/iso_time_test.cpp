/*
 * Fixes which date and time texts ParseIsoTime accepts and what it makes of them. A result holds
 * the moment in UTC together with the offset in minutes that was written; refused text gives an
 * empty result.
 */
#include "app/scenario/iso_time.h"

#include <gtest/gtest.h>

namespace qm::app {
namespace {

using namespace std::chrono;

TEST(IsoTime, ReadsDatesTimesAndOffsets) {
    const sys_days march1 = sys_days(year(2024) / 3 / 1);
    struct Case {
        std::string text;
        system_clock::time_point utc;
        int offset;
    };
    // UTC is the written time minus the offset: 08:30:15 at +02:00 is 06:30:15, and 01:00 at -0530
    // is 06:30. Digits past microseconds are dropped, not rounded, so .1234567 becomes 123456.
    const std::vector<Case> cases = {
        {"2024-03-01", march1, 0},
        {"2024-03-01T08:30", march1 + hours(8) + minutes(30), 0},
        {"2024-03-01T08:30:15", march1 + hours(8) + minutes(30) + seconds(15), 0},
        {"2024-03-01T08:30:15Z", march1 + hours(8) + minutes(30) + seconds(15), 0},
        {"2024-03-01T08:30:15.25", march1 + hours(8) + minutes(30) + seconds(15) + milliseconds(250), 0},
        {"2024-03-01T08:30:15.1234567+02:00",
         march1 + hours(6) + minutes(30) + seconds(15) + microseconds(123456), 120},
        {"2024-03-01T01:00:00-0530", march1 + hours(6) + minutes(30), -330},
        {"2024-02-29T00:00:00", march1 - days(1), 0},
    };
    for (const Case& c : cases) {
        const auto t = ParseIsoTime(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->utc, c.utc) << c.text;
        EXPECT_EQ(t->utcOffsetMinutes, c.offset) << c.text;
    }
}

TEST(IsoTime, RefusesWhatIsNotADateAndTime) {
    // Partial matches are refused too: trailing junk, a dot without digits, and a zone after a
    // bare date.
    for (const char* text :
         {"", "2024", "2024-3-01", "2023-02-29", "2024-13-01", "2024-03-01T", "2024-03-01T24:00",
          "2024-03-01T08:60", "2024-03-01T08:30:61", "2024-03-01T08:30:00.", "2024-03-01T08:30+2",
          "2024-03-01T08:30:00+25:00", "2024-03-01 08:30", "2024-03-01T08:30:00Zjunk", "2024-03-01Z"}) {
        EXPECT_FALSE(ParseIsoTime(text)) << text;
    }
}

}  // namespace
}  // namespace qm::app
