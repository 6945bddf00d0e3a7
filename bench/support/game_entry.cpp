/*
 * Drives the game from boot into a playable level by running frames and polling conditions, each
 * wait with a frame limit so that a stuck load ends in a message instead of a hang. The mode,
 * weather and level are written to a shared data asset, then an event on the load channel asks for
 * the scene.
 */
#include "bench/support/game_entry.h"

#include <algorithm>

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

// The condition is tested before each frame and once more at the end, so one that already holds
// costs no frame, and success on the very last frame still counts. It is called repeatedly and
// should have no side effects.
bool RunUntil(engine::Engine& e, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        e.RunFrame();
    }
    return done();
}

std::string EnterLevel(engine::Engine& e, const std::string& sceneName, int level) {
    e.Prefs().SetInt(game::PreferenceKeys::kPrivacyPolicyConsent, 1);
    if (!e.Boot()) {
        return "the start-up scene did not load";
    }
    const auto loaderIdle = [&e] {
        // Looked up afresh on each poll, as scenes change while loading; having no loader counts
        // as not idle.
        const auto* loader = e.FindInScenes<game::SceneLoader>();
        return loader && !loader->isLoading;
    };
    auto* data = e.Assets().Load<game::DataControllerSO>("data/DataController");
    auto* channel = e.Assets().Load<game::LoadEventChannelSO>("channels/LoadScene");
    auto* scene = e.Assets().Load<game::GameSceneSO>("scenes/" + sceneName);
    if (!RunUntil(
            e, [&] { return e.Scenes().IsLoaded("MainMenu") && loaderIdle(); }, 1200) ||
        !data || !channel || !scene) {
        return "the game did not reach the main menu, or there is no scene " + sceneName;
    }
    // "FreeModeNight" selects FreeMode and Night; a name with neither prefix falls to Parking, and
    // one without the "Night" ending to Day.
    data->SelectedGameMode = sceneName.starts_with("FreeMode")       ? game::GameModes::FreeMode
                             : sceneName.starts_with("SignLearning") ? game::GameModes::SignLearning
                                                                     : game::GameModes::Parking;
    data->SelectedWeatherMode =
        sceneName.ends_with("Night") ? game::WeatherModes::Night : game::WeatherModes::Day;
    // The stored level is 0-based: level 3 becomes 2, and zero or a negative level becomes 0.
    data->CurrentLevel = std::max(level, 1) - 1;
    channel->RaiseEvent(scene, true, true);
    const auto levelReady = [&] {
        return e.Scenes().IsLoaded(sceneName) && loaderIdle() && game::cars::ActivePlayer(e);
    };
    if (!RunUntil(e, levelReady, 1200)) {
        return sceneName + " did not start with a player car";
    }
    return {};
}

std::string EnterParkingDayLevelOne(engine::Engine& e) {
    if (std::string failure = EnterLevel(e, "ParkingDay", 1); !failure.empty()) {
        return failure;
    }
    // The path may appear some frames after the player car, so it gets a frame limit of its own.
    if (!RunUntil(
            e, [&e] { return e.FindInScenes<game::SolutionPath>() != nullptr; }, 1200)) {
        return "ParkingDay level 1 has no solution path";
    }
    return {};
}

}  // namespace qm::bench
