/*
 * Converts ad formats to their names and back through one table indexed by the enum's value.
 */
#include "packages/ads/ad_format.h"

#include <array>

namespace qm::ads {

namespace {
// Must keep the order of AdFormat: Rewarded has value 2 and so reads the third entry.
constexpr std::array<std::string_view, kAdFormatCount> kNames{"app-open", "interstitial", "rewarded",
                                                              "banner"};
}  // namespace

std::string_view FormatName(AdFormat format) {
    // A value outside the enum throws std::out_of_range.
    return kNames.at(static_cast<size_t>(format));
}

std::optional<AdFormat> ParseFormat(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<AdFormat>(i);
        }
    }
    return std::nullopt;
}

}  // namespace qm::ads
