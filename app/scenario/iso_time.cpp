/*
 * Parses a date with an optional time and offset into a UTC time point. ParseIsoTime walks the
 * text once from left to right through a Reader, whose position moves only forward, and returns
 * nullopt at the first part that does not fit. ReadOffset turns the zone into minutes, which are
 * subtracted at the end to reach UTC.
 */
#include "app/scenario/iso_time.h"

#include <cctype>

namespace qm::app {

namespace {

class Reader {
  public:
    explicit Reader(std::string_view text) : _text(text) {}

    bool AtEnd() const { return _pos == _text.size(); }
    // The '\0' at the end matches no digit and no expected character, so Take and the digit loops
    // need no bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }
    bool Take(char c) {
        if (Peek() != c) {
            return false;
        }
        ++_pos;
        return true;
    }
    // Exactly `digits` decimal digits.
    std::optional<int> Digits(int digits) {
        // A failed read may already have moved _pos, so the caller has to give up, not try another
        // form.
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(Peek()))) {
                return std::nullopt;
            }
            value = value * 10 + (_text[_pos++] - '0');
        }
        return value;
    }
    // Digits after a decimal point, as a fraction of a second in microseconds (beyond 6 dropped).
    std::optional<int64_t> Fraction() {
        int64_t micros = 0;
        int count = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            if (count < 6) {
                micros = micros * 10 + (_text[_pos] - '0');
            }
            ++_pos;
            ++count;
        }
        if (count == 0) {
            return std::nullopt;
        }
        // Pads to microseconds: ".25" gives 25 after two digits, and four more factors of ten make
        // 250000.
        for (int i = count; i < 6; ++i) {
            micros *= 10;
        }
        return micros;
    }

  private:
    std::string_view _text;
    size_t _pos = 0;
};

std::optional<int> ReadOffset(Reader& r) {
    if (r.Take('Z')) {
        return 0;
    }
    int sign = 0;
    if (r.Take('+')) {
        sign = 1;
    } else if (r.Take('-')) {
        sign = -1;
    } else {
        return std::nullopt;
    }
    const auto hours = r.Digits(2);
    // The colon is optional, so the result is ignored.
    r.Take(':');
    const auto minutes = r.Digits(2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59) {
        return std::nullopt;
    }
    // "-0530" gives -(5 * 60 + 30) = -330.
    return sign * (*hours * 60 + *minutes);
}

}  // namespace

std::optional<IsoTime> ParseIsoTime(std::string_view text) {
    using namespace std::chrono;
    Reader r(text);
    const auto year = r.Digits(4);
    if (!year || !r.Take('-')) {
        return std::nullopt;
    }
    const auto month = r.Digits(2);
    if (!month || !r.Take('-')) {
        return std::nullopt;
    }
    const auto day = r.Digits(2);
    if (!day) {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    // Catches days the month lacks, such as 2023-02-29.
    if (!date.ok()) {
        return std::nullopt;
    }
    int hour = 0, minute = 0, second = 0;
    int64_t micros = 0;
    int offset = 0;
    if (r.Take('T')) {
        const auto h = r.Digits(2);
        if (!h || !r.Take(':')) {
            return std::nullopt;
        }
        const auto m = r.Digits(2);
        if (!m) {
            return std::nullopt;
        }
        hour = *h;
        minute = *m;
        if (r.Take(':')) {
            const auto s = r.Digits(2);
            if (!s) {
                return std::nullopt;
            }
            second = *s;
            if (r.Take('.')) {
                const auto f = r.Fraction();
                if (!f) {
                    return std::nullopt;
                }
                micros = *f;
            }
        }
        if (hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
        // An offset is accepted only after a time; a bare date followed by "Z" fails at the last
        // AtEnd check.
        if (!r.AtEnd()) {
            const auto o = ReadOffset(r);
            if (!o) {
                return std::nullopt;
            }
            offset = *o;
        }
    }
    if (!r.AtEnd()) {
        return std::nullopt;
    }
    const sys_time<microseconds> local =
        sys_days(date) + hours(hour) + minutes(minute) + seconds(second) + microseconds(micros);
    IsoTime out;
    // 08:30 at +02:00 is 08:30 - 120 minutes = 06:30 UTC. The explicit cast is needed where the
    // system clock ticks more coarsely than microseconds.
    out.utc = time_point_cast<system_clock::duration>(local - minutes(offset));
    out.utcOffsetMinutes = offset;
    return out;
}

}  // namespace qm::app
