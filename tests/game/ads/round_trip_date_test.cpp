/*
 * Pins down the text form in which moments are stored: local date and time, seven fractional
 * digits and the UTC offset. One table checks both directions, so that text written by
 * FormatRoundTrip reads back as the same moment. ParseRoundTrip is also given text ending in Z,
 * text without an offset, and malformed text, for which it returns nullopt.
 */
#include "game/ads/round_trip_date.h"

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace qm::game {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// Builds a moment from UTC parts. The last argument counts the smallest units of the form, so
// 1234567 becomes the fraction .1234567.
DateTime Utc(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0, int64_t ticks = 0) {
    const std::chrono::sys_days day = std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d};
    return DateTime(std::chrono::duration_cast<DateTicks>(day.time_since_epoch())) + hours(h) + minutes(min) +
           std::chrono::seconds(s) + DateTicks(ticks);
}

TEST(RoundTripDateTest, FormatsLocalTimeWithSevenFractionalDigitsAndTheOffset) {
    struct Case {
        DateTime moment;
        int offset;
        const char* text;
    };
    // Offsets are in minutes. 06:00 UTC at 120 is written as 08:00, and 02:30 UTC at -330 goes
    // back five and a half hours to 21:00 of the previous year.
    const Case cases[] = {
        {Utc(2024, 3, 1, 6), 120, "2024-03-01T08:00:00.0000000+02:00"},
        {Utc(2024, 3, 1, 0, 0, 5, 1234567), 0, "2024-03-01T00:00:05.1234567+00:00"},
        {Utc(2024, 1, 1, 2, 30), -330, "2023-12-31T21:00:00.0000000-05:30"},
        {Utc(2024, 2, 29, 23, 59, 59, 9999999), 0, "2024-02-29T23:59:59.9999999+00:00"},
        {MinimumDate(), 0, "0001-01-01T00:00:00.0000000+00:00"},
    };
    for (const Case& c : cases) {
        // The local offset of 600 used for reading back matches no row, so a parser that preferred
        // it to the written offset would fail.
        EXPECT_EQ(FormatRoundTrip(c.moment, c.offset), c.text);
        // Read back to the same moment, at any local offset.
        EXPECT_EQ(ParseRoundTrip(c.text, 600), c.moment) << c.text;
    }
}

TEST(RoundTripDateTest, ReadsUtcAndUnzonedForms) {
    // Z means offset zero, so the 120 is ignored here. In the unzoned text below it counts, and
    // 08:00 local becomes 06:00 UTC.
    EXPECT_EQ(ParseRoundTrip("2024-03-01T08:00:00.0000000Z", 120), Utc(2024, 3, 1, 8));
    // Without an offset the text is local time.
    EXPECT_EQ(ParseRoundTrip("2024-03-01T08:00:00.0000000", 120), Utc(2024, 3, 1, 6));
}

TEST(RoundTripDateTest, AnythingButTheExactFormIsRefused) {
    // Many entries differ from a valid text in one detail. 2023 has no 29 February, and the first
    // day of year 1 at +01:00 would lie an hour before MinimumDate.
    const char* refused[] = {
        "",
        "yesterday",
        "2024-03-01",
        "2024-03-01T08:00:00",
        "2024-03-01T08:00:00.000000+02:00",
        "2024-03-01T08:00:00.00000000+02:00",
        "2024-03-01 08:00:00.0000000+02:00",
        "2024-13-01T08:00:00.0000000+02:00",
        "2023-02-29T08:00:00.0000000+02:00",
        "2024-03-01T24:00:00.0000000+02:00",
        "2024-03-01T08:60:00.0000000+02:00",
        "2024-03-01T08:00:60.0000000+02:00",
        "0000-03-01T08:00:00.0000000+00:00",
        "0001-01-01T00:00:00.0000000+01:00",
        // The offset carries it into year 10000, which no text of this form can hold.
        "9999-12-31T23:59:59.9999999-00:15",
        "2024-03-01T08:00:00.0000000+15:00",
        "2024-03-01T08:00:00.0000000+02:60",
        "2024-03-01T08:00:00.0000000+0200",
        "2024-03-01T08:00:00.0000000z",
        "2024-03-01T08:00:00.0000000+02:00 ",
        "+024-03-01T08:00:00.0000000+02:00",
        "2024-03-01T08:00:00.000000a+02:00",
    };
    for (const char* text : refused) {
        EXPECT_EQ(ParseRoundTrip(text, 0), std::nullopt) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace qm::game
