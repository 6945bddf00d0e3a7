/*
 * Turns a count of seconds since 1970 into ISO-8601 text without library calls or allocation:
 * PutUtcTime splits off the days, CivilFromDays makes a date of them and PutDigits pads each
 * field.
 */
#pragma once

namespace qm::analytics::internal {

namespace detail {

// Civil date from days since 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's
// algorithm), plain arithmetic so it is safe inside a signal handler.
inline void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    // Counts from 0000-03-01 instead, so a leap day ends its year. 1970-01-01 becomes 719468: era
    // 4, day 135080 of the era, year 369, day 306, shifted month 10, which gives back 1 January
    // 1970.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// Writes exactly width digits, padded with zeros: 7 with width 3 gives 007. value must not be
// negative and width must be at most 20.
template <class Out>
void PutDigits(Out& out, int64_t value, int width) {
    char digits[20];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    for (int i = 0; i < width; ++i) {
        out.Put(digits[i]);
    }
}

}  // namespace detail

template <class Out>
void PutUtcTime(Out& out, int64_t secondsSinceEpoch, int milliseconds) {
    // Rounds down, so times before 1970 keep a second of day that is not negative: -1 gives day -1
    // and second 86399, 23:59:59.
    const int64_t days = (secondsSinceEpoch >= 0 ? secondsSinceEpoch : secondsSinceEpoch - 86399) / 86400;
    const int64_t secondOfDay = secondsSinceEpoch - days * 86400;
    int64_t year = 0;
    int month = 0;
    int day = 0;
    detail::CivilFromDays(days, year, month, day);
    detail::PutDigits(out, year, 4);
    out.Put('-');
    detail::PutDigits(out, month, 2);
    out.Put('-');
    detail::PutDigits(out, day, 2);
    out.Put('T');
    detail::PutDigits(out, secondOfDay / 3600, 2);
    out.Put(':');
    detail::PutDigits(out, secondOfDay / 60 % 60, 2);
    out.Put(':');
    detail::PutDigits(out, secondOfDay % 60, 2);
    out.Put('.');
    detail::PutDigits(out, milliseconds, 3);
    out.Put('Z');
}

}  // namespace qm::analytics::internal
