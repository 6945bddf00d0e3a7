/*
 * Converts between the system clock's time, a tick count and round-trip date text. A DateTime
 * counts from the UTC epoch and the offset exists only in the text: formatting adds it and parsing
 * subtracts it. Within years 1 to 9999 and offsets of up to 14 hours, formatted text therefore
 * reads back as the same tick.
 */
#include "game/ads/round_trip_date.h"

#include <cstdlib>

#include <fmt/format.h>

namespace qm::game {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// Must match the DateTicks ratio and the seven fractional digits in the text.
constexpr int64_t kTicksPerSecond = 10'000'000;

// Reads `count` decimal digits at `pos`; false if any is not a digit.
bool Digits(std::string_view text, size_t pos, size_t count, int64_t& out) {
    // Short text fails here instead of being read past its end.
    if (pos + count > text.size()) {
        return false;
    }
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        out = out * 10 + (c - '0');
    }
    return true;
}

bool At(std::string_view text, size_t pos, char c) {
    return pos < text.size() && text[pos] == c;
}

}  // namespace

DateTime MinimumDate() {
    const sys_days first = std::chrono::year{1} / std::chrono::January / 1;
    return DateTime(std::chrono::duration_cast<DateTicks>(first.time_since_epoch()));
}

DateTime ToDateTime(std::chrono::system_clock::time_point t) {
    // Rounds down, so a finer clock value maps to the tick at or before it, also before 1970.
    return std::chrono::floor<DateTicks>(t);
}

std::chrono::system_clock::time_point ToSystemTime(DateTime t) {
    // Where the system clock counts 64-bit nanoseconds it spans only about 1677 to 2262, so
    // MinimumDate would overflow here.
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(t);
}

std::string FormatRoundTrip(DateTime t, int utcOffsetMinutes) {
    const DateTime local = t + std::chrono::minutes(utcOffsetMinutes);
    // Rounding down keeps the time of day non-negative even for moments before 1970, when the tick
    // count is negative.
    const auto day = std::chrono::floor<days>(local);
    const std::chrono::year_month_day date{day};
    const int64_t ticksOfDay = (local - day).count();
    const int64_t seconds = ticksOfDay / kTicksPerSecond;
    const int64_t fraction = ticksOfDay % kTicksPerSecond;
    // The sign is printed separately: -330 minutes becomes "-05:30".
    const int offset = std::abs(utcOffsetMinutes);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}{:02}:{:02}",
                       static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), seconds / 3600, seconds / 60 % 60, seconds % 60,
                       fraction, utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
}

std::optional<DateTime> ParseRoundTrip(std::string_view text, int localOffsetMinutes) {
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    if (!Digits(text, 0, 4, year) || !At(text, 4, '-') || !Digits(text, 5, 2, month) || !At(text, 7, '-') ||
        !Digits(text, 8, 2, day) || !At(text, 10, 'T') || !Digits(text, 11, 2, hour) || !At(text, 13, ':') ||
        !Digits(text, 14, 2, minute) || !At(text, 16, ':') || !Digits(text, 17, 2, second) ||
        !At(text, 19, '.') || !Digits(text, 20, 7, fraction)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // date.ok() turns down days such as 30 February but accepts year 0, hence the separate year
    // test.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    int offsetMinutes = localOffsetMinutes;
    // The checks above passed, so the text has at least 27 characters and substr cannot throw;
    // with exactly 27 the zone is empty.
    const std::string_view zone = text.substr(27);
    if (zone == "Z") {
        offsetMinutes = 0;
    } else if (!zone.empty()) {
        int64_t offsetHours = 0, offsetRest = 0;
        // Offsets reach 14 hours either way: 14:00 is 840 minutes and passes, 14:01 is refused.
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !Digits(zone, 1, 2, offsetHours) ||
            !At(zone, 3, ':') || !Digits(zone, 4, 2, offsetRest) || offsetRest > 59 ||
            offsetHours * 60 + offsetRest > int64_t{14} * 60) {
            return std::nullopt;
        }
        offsetMinutes = static_cast<int>((offsetHours * 60 + offsetRest) * (zone[0] == '-' ? -1 : 1));
    }
    const DateTime local =
        DateTime(std::chrono::duration_cast<DateTicks>(sys_days(date).time_since_epoch())) +
        DateTicks((hour * 3600 + minute * 60 + second) * kTicksPerSecond + fraction);
    // 08:00 at +02:00 is 06:00 UTC, so the offset is subtracted.
    const DateTime moment = local - std::chrono::minutes(offsetMinutes);
    // The offset can carry a moment past either end of the years the text can hold.
    const sys_days pastLast = std::chrono::year{10000} / std::chrono::January / 1;
    // Midnight on 1 January of year 1 at +02:00 falls two hours before MinimumDate and is refused.
    if (moment < MinimumDate() ||
        moment >= DateTime(std::chrono::duration_cast<DateTicks>(pastLast.time_since_epoch()))) {
        return std::nullopt;
    }
    return moment;
}

}  // namespace qm::game
