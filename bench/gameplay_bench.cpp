// A whole gameplay frame on the shipped content: ParkingDay, level 1, with the player's car driven
// by the autopilot along the level's solution path.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_world.h"
#include "bench/support/game_entry.h"
#include "engine/core/scene_object.h"
#include "game/gameplay/autopilot_driver.h"
#include "game/gameplay/car_access.h"
#include "game/gameplay/checkpoint.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/solution_path.h"
#include "packages/vehicle/vehicle.h"

namespace qm::bench {
namespace {

// One engine frame while the car drives: every system of the level runs (game manager, triggers,
// weather, vehicle physics, chase camera, audio, the driving screen). When the autopilot reaches the
// bay the car is put back on its spawn point before the level can complete, and the level's
// checkpoints, which vanish as the car drives through them, are put back as a retry would find them;
// the reset and the frame after it, in which the car takes up its ray-cast vehicle again, are
// untimed, so every timed frame is a driving frame, but their allocations count in the per-frame
// figure too. A first drive, untimed, warms up (the level's fly-through, containers reaching their
// working size). Budget: well under 1 ms, and no allocation.
void GameplayFrameParkingDay(benchmark::State& state) {
    BenchWorld world(QM_CONTENT_DIR);
    engine::Engine& e = world.Start(world.Root() / "data");
    if (const std::string failure = EnterParkingDayLevelOne(e); !failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    engine::SceneObject* car = game::cars::ActivePlayer(e);
    auto* manager = e.FindInScenes<game::GameManager>();
    auto* vehicle = car->Find<vehicle::Vehicle>();
    if (!manager || !vehicle) {
        state.SkipWithError("no game manager or the car is not a vehicle");
        return;
    }
    std::vector<engine::SceneObject*> checkpoints;
    e.ForEachObject([&](engine::SceneObject& o) {
        if (o.Find<game::Checkpoint>() && o.Parent() && o.Parent()->IsLive()) {
            checkpoints.push_back(&o);
        }
    });
    auto& driver = car->Attach<game::AutopilotDriver>();
    driver.waypoints = e.FindInScenes<game::SolutionPath>()->waypoints;

    uint64_t pickups = 0;
    const auto reset = [&] {
        for (engine::SceneObject* checkpoint : checkpoints) {
            if (!checkpoint->ActiveFlag()) {
                ++pickups;
                checkpoint->SetActive(true);
            }
        }
        manager->ResetVehicle();
        e.RunFrame();
    };
    const auto arrived = [&] { return driver.arrived; };
    if (!RunUntil(e, arrived, 3600) || vehicle->HasInputOverride()) {
        state.SkipWithError("the warm-up drive did not reach the bay");
        return;
    }
    reset();
    pickups = 0;

    int64_t resets = 0;
    int64_t frames = 0;
    double speedSum = 0.0;
    uint64_t allocations = 0;
    uint64_t allocatingFrames = 0;
    uint64_t resetAllocations = 0;
    for (auto _ : state) {
        const uint64_t before = AllocationCount();
        e.RunFrame();
        const uint64_t made = AllocationCount() - before;
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        ++frames;
        speedSum += vehicle->SpeedKmh();
        // The level's result holds the car with an override: the drive ended without a reset.
        if (vehicle->HasInputOverride()) {
            state.SkipWithError("the level ended while driving");
            break;
        }
        if (driver.arrived) {
            state.PauseTiming();
            const uint64_t atReset = AllocationCount();
            reset();
            resetAllocations += AllocationCount() - atReset;
            ++resets;
            state.ResumeTiming();
        }
    }
    const auto per = [](uint64_t count, int64_t over) {
        return over > 0 ? static_cast<double>(count) / static_cast<double>(over) : 0.0;
    };
    // Over every frame after the warm-up, the resets and the frames after them included.
    state.counters["allocs_per_frame"] = per(allocations + resetAllocations, frames + resets);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["allocs_per_reset"] = per(resetAllocations, resets);
    state.counters["drives"] = static_cast<double>(resets);
    state.counters["checkpoint_pickups"] = static_cast<double>(pickups);
    state.counters["mean_kmh"] = frames > 0 ? speedSum / static_cast<double>(frames) : 0.0;
}
BENCHMARK(GameplayFrameParkingDay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
