/*
 * Turns faults and load details into one-line texts for logs.
 */
#include "packages/ads/ad_records.h"

#include <fmt/format.h>

namespace qm::ads {

std::string AdFault::Text() const {
    const char* name = "no-fill";
    switch (code) {
        case Code::NoFill:
            name = "no-fill";
            break;
        case Code::ForcedFailure:
            name = "forced-failure";
            break;
        case Code::InvalidUnit:
            name = "invalid-unit";
            break;
        case Code::NotReady:
            name = "not-ready";
            break;
        case Code::AnotherAdShowing:
            name = "another-ad-showing";
            break;
        case Code::NoStage:
            name = "no-stage";
            break;
    }
    // Without a message the name stands alone, as in "no-fill"; with one, the two are joined by a
    // colon.
    return message.empty() ? std::string(name) : fmt::format("{}: {}", name, message);
}

// The latency is rounded to two decimals, so 0.5 reads "0.50 s".
std::string AdDetails::Text() const {
    return fmt::format("house creative \"{}\" for unit {} (request {}, {:.2f} s)", creative, unit, request,
                       latencySeconds);
}

}  // namespace qm::ads
