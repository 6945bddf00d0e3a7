// Heap allocations in steady-state frames (budget: none). It is linked with the counting allocator.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_world.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/routine.h"

namespace qm::bench {
namespace {

constexpr int kFrames = 600;

// Routines of every wait kind, each looping for ever.
class Busy final : public engine::Component {
  public:
    int ticks = 0;
    void WhenStarted() override {
        StartRoutine(EveryFrameLoop());
        StartRoutine(GameTimeLoop());
        StartRoutine(RealTimeLoop());
        StartRoutine(UntilLoop());
    }
    void EveryFrame() override { ++ticks; }
    static void Reflect(engine::TypeBuilder<Busy>&) {}

  private:
    engine::Routine EveryFrameLoop() {
        while (true) {
            co_await engine::NextFrame{};
        }
    }
    engine::Routine GameTimeLoop() {
        while (true) {
            co_await engine::WaitSeconds{0.1};
        }
    }
    engine::Routine RealTimeLoop() {
        while (true) {
            co_await engine::WaitRealSeconds{0.25};
        }
    }
    engine::Routine UntilLoop() {
        while (true) {
            co_await engine::WaitUntil{[this] { return ticks % 7 == 0; }};
        }
    }
};

// Starts a short routine every few frames, as a trigger or a window does on an event.
class Restarting final : public engine::Component {
  public:
    int started = 0;
    void EveryFrame() override {
        if (++_frame % 5 == 0) {
            StartRoutine(Blink());
            ++started;
        }
    }
    static void Reflect(engine::TypeBuilder<Restarting>&) {}

  private:
    engine::Routine Blink() {
        co_await engine::NextFrame{};
        co_await engine::WaitSeconds{0.03};
    }
    int _frame = 0;
};

// 600 frames in which 200 objects each start a two-step routine every fifth frame (24 000 starts),
// after a first round has run.
void RoutineStartsOnEvents(benchmark::State& state) {
    BenchWorld world;
    world.WriteBuildList({"Main"});
    world.Write("scenes/Main.scene.json", R"({"objects": []})");
    engine::Engine& e = world.Start();
    if (!e.Boot()) {
        state.SkipWithError("boot failed");
        return;
    }
    engine::Scene& scene = *e.Scenes().ActiveScene();
    std::vector<Restarting*> objects;
    objects.reserve(200);
    for (int i = 0; i < 200; ++i) {
        objects.push_back(&scene.CreateObject("Restarting").Attach<Restarting>());
    }
    e.RunFrames(60);
    uint64_t allocations = 0;
    int started = 0;
    for (auto _ : state) {
        const int before = objects.front()->started;
        const uint64_t count = qm::bench::AllocationCount();
        e.RunFrames(kFrames);
        allocations = qm::bench::AllocationCount() - count;
        started = (objects.front()->started - before) * static_cast<int>(objects.size());
    }
    state.counters["routines_started"] = started;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["per_start"] = started > 0 ? static_cast<double>(allocations) / started : 0.0;
}
BENCHMARK(RoutineStartsOnEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

// 600 frames of a scene loaded from content (500 objects with Marker components) plus 1 000 Idle
// components and 200 objects each running four routines, after the scene has settled.
void SteadyStateFrameAllocations(benchmark::State& state) {
    const uint64_t setupStart = qm::bench::AllocationCount();
    BenchWorld world;
    world.WriteBuildList({"Main", "Big"});
    world.Write("scenes/Main.scene.json", R"({"objects": []})");
    world.Write("scenes/Big.scene.json", GeneratedScene(500));
    engine::Engine& e = world.Start();
    if (!e.Boot()) {
        state.SkipWithError("boot failed");
        return;
    }
    e.Scenes().LoadSceneAsync("Big");
    engine::Scene& scene = *e.Scenes().ActiveScene();
    for (int i = 0; i < 100; ++i) {
        engine::SceneObject& object = scene.CreateObject("Idle");
        for (int c = 0; c < 10; ++c) {
            object.Attach<Idle>();
        }
    }
    for (int i = 0; i < 200; ++i) {
        scene.CreateObject("Busy").Attach<Busy>();
    }
    e.RunFrames(120);
    if (!e.Scenes().IsLoaded("Big") || e.Routines().Count() != 800) {
        state.SkipWithError("the scene did not settle");
        return;
    }
    // Proves the counting works: setting the scene up allocates plenty.
    const uint64_t setupAllocations = qm::bench::AllocationCount() - setupStart;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = qm::bench::AllocationCount();
        e.RunFrames(kFrames);
        allocations = qm::bench::AllocationCount() - before;
    }
    state.counters["frames"] = kFrames;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["per_frame"] = static_cast<double>(allocations) / kFrames;
    state.counters["setup_allocations"] = static_cast<double>(setupAllocations);
}
BENCHMARK(SteadyStateFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
