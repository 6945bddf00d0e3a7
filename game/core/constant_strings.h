#pragma once

#include <string_view>

namespace qm::game {

// Key names shared by the menus and the game manager. "UnlockedLevels", "SelectedMode" and
// "SelectedWeather" form stored keys; "CurrentLevel" and "SelectedCar" are never stored.
struct ConstantStrings {
    static constexpr std::string_view CurrentLevel = "CurrentLevel";
    static constexpr std::string_view UnlockedLevels = "UnlockedLevels";
    static constexpr std::string_view SelectedMode = "SelectedMode";
    static constexpr std::string_view SelectedCar = "SelectedCar";
    static constexpr std::string_view SelectedWeather = "SelectedWeather";
};

}  // namespace qm::game
