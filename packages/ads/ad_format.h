#pragma once

#include <optional>
#include <string_view>

namespace qm::ads {

// The kinds of advertisement the network serves. The first three cover the screen while they show.
enum class AdFormat { AppOpen, Interstitial, Rewarded, Banner };
inline constexpr int kAdFormatCount = 4;

// "app-open", "interstitial", "rewarded", "banner".
std::string_view FormatName(AdFormat format);
// The format of a FormatName; nullopt for anything else.
std::optional<AdFormat> ParseFormat(std::string_view name);

}  // namespace qm::ads
