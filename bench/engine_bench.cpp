// Engine costs: loading a large scene, a frame over many components, many waiting routines.

#include <benchmark/benchmark.h>

#include "bench/support/bench_world.h"
#include "engine/assets/content_reader.h"
#include "engine/core/scene.h"
#include "engine/reflect/json.h"
#include "engine/scene/object_tree.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/routine.h"

namespace qm::bench {
namespace {

constexpr int kSceneObjects = 5000;
constexpr int kComponents = 10000;
constexpr int kRoutines = 10000;

// Build list {Boot, Big}: an empty start-up scene and a generated scene of `objects` objects.
void WriteBigSceneContent(BenchWorld& world, int objects) {
    world.WriteBuildList({"Boot", "Big"});
    world.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Root"}]})");
    world.Write("scenes/Big.scene.json", GeneratedScene(objects));
}

// Reading, parsing, building the objects, activating them (budget: under 100 ms for 5 000 objects).
void SceneLoadAndActivate(benchmark::State& state) {
    BenchWorld world;
    WriteBigSceneContent(world, static_cast<int>(state.range(0)));
    engine::Engine& e = world.Start();
    if (!e.Boot()) {
        state.SkipWithError("boot failed");
        return;
    }
    for (auto _ : state) {
        engine::Scene* scene = e.Scenes().LoadSceneNow("Big");
        if (!scene) {
            state.SkipWithError("the generated scene was refused");
            return;
        }
        state.PauseTiming();
        e.Scenes().UnloadSceneAsync("Big");
        e.RunFrame();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(SceneLoadAndActivate)->Arg(kSceneObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of the load above, to see where its time goes.
void SceneParseOnly(benchmark::State& state) {
    const std::string text = GeneratedScene(kSceneObjects);
    for (auto _ : state) {
        auto json = engine::ParseJson(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(SceneParseOnly)->Unit(benchmark::kMillisecond);

void SceneBuildTreeOnly(benchmark::State& state) {
    RegisterBenchTypes();
    const std::optional<engine::JsonValue> json = engine::ParseJson(GeneratedScene(kSceneObjects));
    const engine::ContentReader reader(std::filesystem::temp_directory_path());
    for (auto _ : state) {
        engine::BuiltTree tree =
            engine::BuildObjectTree(*json->Find("objects"), "scenes/Big.scene.json", reader);
        if (!tree.Ok()) {
            state.SkipWithError(tree.errors.front().Format().c_str());
            return;
        }
        state.PauseTiming();
        tree.roots.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(SceneBuildTreeOnly)->Unit(benchmark::kMillisecond);

// A started scene of `objects` objects holding `perObject` Idle components each.
engine::Scene& IdleScene(BenchWorld& world, int objects, int perObject) {
    world.WriteBuildList({"Main"});
    world.Write("scenes/Main.scene.json", R"({"objects": []})");
    engine::Engine& e = world.Start();
    e.Boot();
    engine::Scene& scene = *e.Scenes().ActiveScene();
    for (int i = 0; i < objects; ++i) {
        engine::SceneObject& object = scene.CreateObject("Holder");
        for (int c = 0; c < perObject; ++c) {
            object.Attach<Idle>();
        }
    }
    e.RunFrames(2);
    return scene;
}

// One frame over 10 000 components whose hooks are empty: the frame loop's own cost.
void FrameOverIdleComponents(benchmark::State& state) {
    BenchWorld world;
    IdleScene(world, kComponents / 10, 10);
    engine::Engine& e = world.E();
    for (auto _ : state) {
        e.RunFrame();
    }
    state.counters["components"] = kComponents;
}
BENCHMARK(FrameOverIdleComponents)->Unit(benchmark::kMicrosecond);

// Routine owners: each starts its share of routines when it starts.
class Waiter final : public engine::Component {
  public:
    static inline int perComponent = 100;
    static inline bool resumeEveryFrame = false;
    void WhenStarted() override {
        for (int i = 0; i < perComponent; ++i) {
            StartRoutine(resumeEveryFrame ? EveryFrameLoop() : LongWait());
        }
    }
    static void Reflect(engine::TypeBuilder<Waiter>&) {}

  private:
    engine::Routine LongWait() { co_await engine::WaitSeconds{1.0e9}; }
    engine::Routine EveryFrameLoop() {
        while (true) {
            co_await engine::NextFrame{};
        }
    }
};

// 10 000 routines: a frame where none of them is due (range 0), and one where all resume (range 1).
void FrameWithWaitingRoutines(benchmark::State& state) {
    BenchWorld world;
    Waiter::resumeEveryFrame = state.range(0) == 1;
    world.WriteBuildList({"Main"});
    world.Write("scenes/Main.scene.json", R"({"objects": []})");
    engine::Engine& e = world.Start();
    e.Boot();
    engine::Scene& scene = *e.Scenes().ActiveScene();
    for (int i = 0; i < kRoutines / Waiter::perComponent; ++i) {
        scene.CreateObject("Holder").Attach<Waiter>();
    }
    e.RunFrames(2);
    if (e.Routines().Count() != static_cast<size_t>(kRoutines)) {
        state.SkipWithError("the routines did not start");
        return;
    }
    for (auto _ : state) {
        e.RunFrame();
    }
    state.counters["routines"] = static_cast<double>(e.Routines().Count());
}
BENCHMARK(FrameWithWaitingRoutines)->ArgName("all_due")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each owner runs one long wait. Unloading their scene stops every routine (range: owners).
class OneWaiter final : public engine::Component {
  public:
    void WhenStarted() override { StartRoutine(LongWait()); }
    static void Reflect(engine::TypeBuilder<OneWaiter>&) {}

  private:
    engine::Routine LongWait() { co_await engine::WaitSeconds{1.0e9}; }
};

// The frame that unloads a scene whose objects own waiting routines.
void UnloadSceneOfRoutineOwners(benchmark::State& state) {
    BenchWorld world;
    world.WriteBuildList({"Main", "Other"});
    world.Write("scenes/Main.scene.json", R"({"objects": []})");
    world.Write("scenes/Other.scene.json", R"({"objects": []})");
    engine::Engine& e = world.Start();
    e.Boot();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Scene* scene = e.Scenes().LoadSceneNow("Other");
        e.Scenes().SetActiveScene(scene);
        for (int64_t i = 0; i < state.range(0); ++i) {
            scene->CreateObject("Holder").Attach<OneWaiter>();
        }
        e.RunFrames(2);
        e.Scenes().UnloadSceneAsync("Other");
        state.ResumeTiming();
        e.RunFrame();
    }
    state.counters["routines"] = static_cast<double>(state.range(0));
}
BENCHMARK(UnloadSceneOfRoutineOwners)
    ->ArgName("owners")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
