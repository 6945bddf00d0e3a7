// The physics step of a driving level: one car driving round, 200 static colliders and 50 triggers.
// It is linked with the counting allocator, to show that a step allocates nothing.

#include <cmath>
#include <cstdint>

#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include "bench/support/allocation_counter.h"

#include "bench/support/bench_world.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/object_template.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "packages/vehicle/register_vehicle_types.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::bench {
namespace {

constexpr const char* kCar = R"({"name": "Car", "tag": "Car",
  "components": [{"type": "Rigidbody", "fields": {"mass": 1200}}, {"type": "Vehicle", "fields": {"mass": 1200}}],
  "children": [{"name": "Body", "transform": {"position": [0, 0.85, 0]},
                "components": [{"type": "BoxCollider", "fields": {"size": [1.7, 0.7, 4.1]}}]}]})";

// A 400 m ground; 200 boxes (kerbs, posts, walls) in rings round the driving area; 50 trigger zones
// (checkpoints, coins, sign zones) on a grid across it, which the car's circle crosses.
std::string TrackScene(bool withColliders) {
    std::string objects = R"({"name": "Ground", "transform": {"position": [0, -1, 0]},
      "components": [{"type": "BoxCollider", "fields": {"size": [400, 2, 400]}}]})";
    if (withColliders) {
        for (int i = 0; i < 200; ++i) {
            const float angle = static_cast<float>(i) * 6.2831853f / 200.0f;
            const float radius = 70.0f + static_cast<float>(i % 4) * 6.0f;
            objects += fmt::format(
                R"(, {{"name": "Post{}", "transform": {{"position": [{}, 0.5, {}]}},
                   "components": [{{"type": "BoxCollider", "fields": {{"size": [1, 1, {}]}}}}]}})",
                i, radius * std::cos(angle), radius * std::sin(angle), 1 + i % 3);
        }
        for (int i = 0; i < 50; ++i) {
            objects += fmt::format(
                R"(, {{"name": "Zone{}", "transform": {{"position": [{}, 1, {}]}},
                   "components": [{{"type": "BoxCollider", "fields": {{"size": [4, 2, 4], "isTrigger": true}}}}]}})",
                i, -36.0f + static_cast<float>(i % 10) * 8.0f,
                -36.0f + std::floor(static_cast<float>(i) / 10.0f) * 18.0f);
        }
    }
    return "{\"objects\": [" + objects + "]}";
}

// A booted world with the track and the car driving round in circles, after 30 s (two laps, so that
// every pair Bullet will see has been seen once).
struct Track {
    explicit Track(bool withColliders) {
        vehicle::RegisterTypes();
        world.WriteBuildList({"Track"});
        world.Write("scenes/Track.scene.json", TrackScene(withColliders));
        world.Write("templates/Car.json", kCar);
        engine::Engine& e = world.Start();
        ok = e.Boot();
        auto* templ = e.Assets().Load<engine::ObjectTemplate>("templates/Car");
        car = ok && templ
                  ? vehicle::Vehicles(e).SpawnPlayerVehicle(*templ, {0, 0, -20}, glm::quat(1, 0, 0, 0))
                  : nullptr;
        physics = e.FindExtension<engine::PhysicsWorld>();
        if (car) {
            car->SetInputOverride(0.35f, 0.0f, 0.45f, 0.0f);
            e.RunFrames(1800);
        }
    }
    BenchWorld world;
    bool ok = false;
    vehicle::Vehicle* car = nullptr;
    engine::PhysicsWorld* physics = nullptr;
};

void Report(benchmark::State& state, const Track& track, uint64_t allocations, uint64_t pairsSeen) {
    const auto steps = static_cast<double>(state.iterations());
    state.counters["colliders"] = static_cast<double>(track.physics->ColliderCount());
    state.counters["car_kmh"] = track.car->SpeedKmh();
    state.counters["trigger_pairs_per_step"] = static_cast<double>(pairsSeen) / steps;
    state.counters["allocations_per_step"] = static_cast<double>(allocations) / steps;
}

// One whole engine frame holding one fixed step: the car's drivetrain and steering, the Bullet step
// with its ray-cast wheels, the transform sync and the trigger reports, plus the rest of the frame.
void FrameWithOneFixedStep(benchmark::State& state) {
    Track track(state.range(0) != 0);
    if (!track.car) {
        state.SkipWithError("track failed to build");
        return;
    }
    engine::Engine& e = track.world.E();
    uint64_t pairs = 0;
    const uint64_t before = qm::bench::AllocationCount();
    for (auto _ : state) {
        e.RunFrame();
        pairs += track.physics->TriggerPairCount();
    }
    Report(state, track, qm::bench::AllocationCount() - before, pairs);
}
BENCHMARK(FrameWithOneFixedStep)
    ->ArgName("with_250_colliders")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The physics world's step alone (Bullet, wheels, sync, triggers), without the car's own input and
// drivetrain work or the rest of the frame.
void PhysicsStepOnly(benchmark::State& state) {
    Track track(true);
    if (!track.car) {
        state.SkipWithError("track failed to build");
        return;
    }
    uint64_t pairs = 0;
    const uint64_t before = qm::bench::AllocationCount();
    for (auto _ : state) {
        track.physics->Step(1.0f / 60.0f);
        pairs += track.physics->TriggerPairCount();
    }
    Report(state, track, qm::bench::AllocationCount() - before, pairs);
}
BENCHMARK(PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
