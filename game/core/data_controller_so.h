#pragma once

#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"
#include "game/core/game_modes.h"
#include "game/core/weather_modes.h"

namespace qm::game {

// The player's current selections, shared by every scene. In memory only: each start of the
// application begins with the authored values, and nothing copies them to or from the store.
class DataControllerSO : public engine::DataAsset {
  public:
    // Zero-based level of the selected mode to play.
    int CurrentLevel = 0;
    // Index into the car lists of the showroom and of the gameplay scene.
    int SelectedCarIndex = 0;
    GameModes SelectedGameMode = GameModes::Parking;
    WeatherModes SelectedWeatherMode = WeatherModes::Day;
    // True once a rewarded advertisement has loaded, false again when one opens.
    bool IsRewardedAdLoaded = false;
    // Set by a gameplay scene that reloads itself for the same level (Try again), read and cleared
    // by the scene that starts next.
    bool retryingLevel = false;
    int TotalParkingLevels = 20;
    // Also the level count of FreeMode.
    int TotalSignsLevels = 5;

    // TotalParkingLevels for Parking, TotalSignsLevels for every other mode.
    int LevelCountOf(GameModes mode) const {
        return mode == GameModes::Parking ? TotalParkingLevels : TotalSignsLevels;
    }

    static void Reflect(engine::TypeBuilder<DataControllerSO>& t) {
        t.Field("CurrentLevel", &DataControllerSO::CurrentLevel)
            .Field("SelectedCarIndex", &DataControllerSO::SelectedCarIndex)
            .Field("SelectedGameMode", &DataControllerSO::SelectedGameMode)
            .Field("SelectedWeatherMode", &DataControllerSO::SelectedWeatherMode)
            .Field("IsRewardedAdLoaded", &DataControllerSO::IsRewardedAdLoaded)
            .Field("retryingLevel", &DataControllerSO::retryingLevel)
            .Field("TotalParkingLevels", &DataControllerSO::TotalParkingLevels)
            .Field("TotalSignsLevels", &DataControllerSO::TotalSignsLevels);
    }
};

}  // namespace qm::game
