// A whole gameplay frame on the shipped content: ParkingDay, level 1, with the player's car driven
// by the autopilot along the level's solution path.

#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_world.h"
#include "engine/assets/asset_database.h"
#include "engine/core/scene_object.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_manager.h"
#include "game/boot/game_scene_so.h"
#include "game/boot/scene_loader.h"
#include "game/core/data_controller_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/preference_keys.h"
#include "game/gameplay/autopilot_driver.h"
#include "game/gameplay/car_access.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/solution_path.h"
#include "packages/vehicle/vehicle.h"

namespace qm::bench {
namespace {

template <class F>
bool RunUntil(engine::Engine& e, F&& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        e.RunFrame();
    }
    return done();
}

// One engine frame while the car drives: every system of the level runs (game manager, triggers,
// weather, vehicle physics, chase camera, audio, interface). When the autopilot reaches the bay the
// car is put back on its spawn point (untimed) before the level can complete, so every timed frame
// is a driving frame. Budget: well under 1 ms.
void GameplayFrameParkingDay(benchmark::State& state) {
    BenchWorld world(QM_CONTENT_DIR);
    engine::Engine& e = world.Start(world.Root() / "data");
    e.Prefs().SetInt(game::PreferenceKeys::kPrivacyPolicyConsent, 1);
    if (!e.Boot()) {
        state.SkipWithError("the start-up scene did not load");
        return;
    }
    const auto menuReady = [&] {
        const auto* loader = e.FindComponent<game::SceneLoader>();
        return e.Scenes().IsLoaded("MainMenu") && loader && !loader->isLoading;
    };
    auto* data = e.Assets().Load<game::DataControllerSO>("data/DataController");
    auto* channel = e.Assets().Load<game::LoadEventChannelSO>("channels/LoadScene");
    auto* parking = e.Assets().Load<game::GameSceneSO>("scenes/ParkingDay");
    if (!RunUntil(e, menuReady, 1200) || !data || !channel || !parking) {
        state.SkipWithError("the game did not reach the main menu");
        return;
    }
    data->SelectedGameMode = game::GameModes::Parking;
    data->SelectedWeatherMode = game::WeatherModes::Day;
    data->CurrentLevel = 0;
    channel->RaiseEvent(parking, true, true);
    const auto levelReady = [&] {
        const auto* loader = e.FindComponent<game::SceneLoader>();
        return e.Scenes().IsLoaded("ParkingDay") && loader && !loader->isLoading &&
               game::CarAccess::ActivePlayer(e) && e.FindComponent<game::SolutionPath>();
    };
    if (!RunUntil(e, levelReady, 1200)) {
        state.SkipWithError("ParkingDay did not start with a player car");
        return;
    }
    engine::SceneObject* car = game::CarAccess::ActivePlayer(e);
    auto* manager = e.FindComponent<game::GameManager>();
    auto* vehicle = car->GetComponent<vehicle::Vehicle>();
    if (!manager || !vehicle) {
        state.SkipWithError("no game manager or the car is not a vehicle");
        return;
    }
    auto& driver = car->AddComponent<game::AutopilotDriver>();
    driver.waypoints = e.FindComponent<game::SolutionPath>()->waypoints;

    int64_t resets = 0;
    int64_t frames = 0;
    double speedSum = 0.0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        e.RunFrame();
        ++frames;
        speedSum += vehicle->SpeedKmh();
        // The level's result holds the car with an override: the drive ended without a reset.
        if (vehicle->HasInputOverride()) {
            state.SkipWithError("the level ended while driving");
            break;
        }
        if (driver.arrived) {
            state.PauseTiming();
            manager->ResetVehicle();
            ++resets;
            state.ResumeTiming();
        }
    }
    const uint64_t allocations = AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["drives"] = static_cast<double>(resets);
    state.counters["mean_kmh"] = frames > 0 ? speedSum / static_cast<double>(frames) : 0.0;
}
BENCHMARK(GameplayFrameParkingDay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
