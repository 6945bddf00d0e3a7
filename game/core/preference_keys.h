#pragma once

#include <string>
#include <string_view>

#include "game/core/constant_strings.h"
#include "game/core/game_modes.h"

namespace qm::game {

// Every key the game keeps in the preferences store, with the value read when a key is absent.
// The game stores integers and strings only. A lockable car's unlock key is the car's authored
// object name (int, always 1, presence only).
struct PreferenceKeys {
    // int, always 1; only its presence counts.
    static constexpr std::string_view kPrivacyPolicyConsent = "PrivacyPolicyConsent";
    // int, always 1; the first-run profile screens are done.
    static constexpr std::string_view kProfile = "Profile";
    // int, the coin total; 0 when absent.
    static constexpr std::string_view kTotalCoins = "Fenwater_TotalCoins";
    // int, the last mode chosen (its GameModes value); never read.
    static constexpr std::string_view kSelectedMode = ConstantStrings::SelectedMode;
    // int, the last weather chosen (its WeatherModes value); never read.
    static constexpr std::string_view kSelectedWeather = ConstantStrings::SelectedWeather;
    // int, driving controls: 1 touch-screen buttons, 0 steering wheel.
    static constexpr std::string_view kMobileController = "MobileController";
    static constexpr int kMobileControllerDefault = 1;
    // int, index 0..2 of the graphics-quality toggle; the platform quality level is this plus 3.
    static constexpr std::string_view kQualityLevel = "QualityLevel";
    static constexpr int kQualityLevelDefault = 0;
    // string, ISO 8601 date and time of the last daily-reward claim (seven fractional digits and
    // the UTC offset); absent until the first claim.
    static constexpr std::string_view kLastRewardTime = "LastRewardTime";
    // int, number of the daily reward claimed last; 0 when absent.
    static constexpr std::string_view kLastReward = "LastReward";
    // int, always 1; the driving controls' hint has been shown on a first level.
    static constexpr std::string_view kControlsHintShown = "ControlsHintShown";
    // int, zero-based index of the highest unlocked level of a mode; 0 when absent.
    static constexpr int kUnlockedLevelsDefault = 0;

    // "<mode name>_UnlockedLevels", e.g. "Parking_UnlockedLevels".
    static std::string UnlockedLevelsKey(GameModes mode) {
        std::string key(GameModeName(mode));
        key += '_';
        key += ConstantStrings::UnlockedLevels;
        return key;
    }
};

}  // namespace qm::game
