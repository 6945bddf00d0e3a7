#include "bench/support/game_entry.h"

#include "engine/assets/asset_database.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_manager.h"
#include "game/boot/game_scene_so.h"
#include "game/boot/scene_loader.h"
#include "game/core/data_controller_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/preference_keys.h"
#include "game/gameplay/car_access.h"
#include "game/gameplay/solution_path.h"

namespace qm::bench {

bool RunUntil(engine::Engine& e, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        e.RunFrame();
    }
    return done();
}

std::string EnterParkingDayLevelOne(engine::Engine& e) {
    e.Prefs().SetInt(game::PreferenceKeys::kPrivacyPolicyConsent, 1);
    if (!e.Boot()) {
        return "the start-up scene did not load";
    }
    const auto loaderIdle = [&e] {
        const auto* loader = e.FindInScenes<game::SceneLoader>();
        return loader && !loader->isLoading;
    };
    auto* data = e.Assets().Load<game::DataControllerSO>("data/DataController");
    auto* channel = e.Assets().Load<game::LoadEventChannelSO>("channels/LoadScene");
    auto* parking = e.Assets().Load<game::GameSceneSO>("scenes/ParkingDay");
    if (!RunUntil(
            e, [&] { return e.Scenes().IsLoaded("MainMenu") && loaderIdle(); }, 1200) ||
        !data || !channel || !parking) {
        return "the game did not reach the main menu";
    }
    data->SelectedGameMode = game::GameModes::Parking;
    data->SelectedWeatherMode = game::WeatherModes::Day;
    data->CurrentLevel = 0;
    channel->RaiseEvent(parking, true, true);
    const auto levelReady = [&] {
        return e.Scenes().IsLoaded("ParkingDay") && loaderIdle() && game::cars::ActivePlayer(e) &&
               e.FindInScenes<game::SolutionPath>();
    };
    if (!RunUntil(e, levelReady, 1200)) {
        return "ParkingDay did not start with a player car";
    }
    return {};
}

}  // namespace qm::bench
