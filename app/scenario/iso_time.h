#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace qm::app {

struct IsoTime {
    std::chrono::system_clock::time_point utc;
    // Local time = UTC + this offset.
    int utcOffsetMinutes = 0;
};

// "2024-03-01", "2024-03-01T08:30", "2024-03-01T08:30:15.25" with an optional "Z" or "+02:00" /
// "-0530". Without an offset the text is the local time itself (offset 0), so a scenario reads the
// same on every machine.
std::optional<IsoTime> ParseIsoTime(std::string_view text);

}  // namespace qm::app
