// libFuzzer entry point: arbitrary text as an ISO 8601 date and time. Nothing may crash it, and a
// parsed time must have an offset of less than a day.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/scenario/iso_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<qm::app::IsoTime> time = qm::app::ParseIsoTime(text);
    if (time && (time->utcOffsetMinutes <= -24 * 60 || time->utcOffsetMinutes >= 24 * 60)) {
        std::fprintf(stderr, "iso time fuzz: an offset of %d minutes\n", time->utcOffsetMinutes);
        std::abort();
    }
    return 0;
}
