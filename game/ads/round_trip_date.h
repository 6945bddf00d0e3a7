#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>

namespace qm::game {

// A moment kept to a tenth of a microsecond, from year 1 to year 9999: the resolution and range of
// the round-trip date text "yyyy-MM-ddTHH:mm:ss.fffffff" + offset that the daily rewards store.
using DateTicks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using DateTime = std::chrono::time_point<std::chrono::system_clock, DateTicks>;

// 0001-01-01T00:00:00 UTC, the earliest moment the text can hold.
DateTime MinimumDate();

DateTime ToDateTime(std::chrono::system_clock::time_point t);
std::chrono::system_clock::time_point ToSystemTime(DateTime t);

// `t` as local time at `utcOffsetMinutes`, with seven fractional digits and the offset:
// "2024-03-01T08:00:00.0000000+02:00".
std::string FormatRoundTrip(DateTime t, int utcOffsetMinutes);

// Reads exactly the round-trip form: the date and time with seven fractional digits, followed by an
// offset ("+02:00"), "Z" (UTC) or nothing (local time at `localOffsetMinutes`). Anything else,
// including out-of-range fields, gives nullopt.
std::optional<DateTime> ParseRoundTrip(std::string_view text, int localOffsetMinutes);

}  // namespace qm::game
