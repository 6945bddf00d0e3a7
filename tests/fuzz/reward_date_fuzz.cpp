// libFuzzer entry point: arbitrary text as the stored time of the last daily reward. A time that
// parses must print back in the round-trip form and parse again to the same moment.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "game/ads/round_trip_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the local offset the player's clock has, -12 h to +14 h in quarter hours.
    const int localOffset = (static_cast<int>(data[0]) % 105 - 48) * 15;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::optional<qm::game::DateTime> time = qm::game::ParseRoundTrip(text, localOffset);
    if (!time) {
        return 0;
    }
    const std::string printed = qm::game::FormatRoundTrip(*time, 0);
    const std::optional<qm::game::DateTime> again = qm::game::ParseRoundTrip(printed, localOffset);
    if (!again || *again != *time) {
        std::fprintf(stderr, "reward date fuzz: \"%s\" does not read back\n", printed.c_str());
        std::abort();
    }
    return 0;
}
