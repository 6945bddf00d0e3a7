// Tween costs: the tween step with 10 000 tweens running (time per tween per frame), and heap
// allocations in frames once they run (budget: none). It is linked with the counting allocator.

#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_world.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "packages/tween/tweens.h"

namespace qm::bench {
namespace {

constexpr int kTweens = 10000;
constexpr int kFrames = 600;
// Longer than any run here, so every tween keeps running.
constexpr float kLong = 1.0e6f;

class Gauge final : public engine::Component {
  public:
    float value = 0.0f;
    engine::Color tint{0.0f, 0.0f, 0.0f, 0.0f};
    static void Reflect(engine::TypeBuilder<Gauge>&) {}
};

struct TweenWorld {
    BenchWorld world;
    engine::Engine* engine = nullptr;
    int updates = 0;

    bool Start() {
        world.WriteBuildList({"Main"});
        world.Write("scenes/Main.scene.json", R"({"objects": []})");
        engine = &world.Start();
        return engine->Boot();
    }
    engine::Scene& Scene() { return *engine->Scenes().ActiveScene(); }

    // `count` objects with one tween each, of the kinds the game uses in turn: scale (out-back),
    // relative local position along an axis, a blendable colour, a number with an update callback,
    // and local position on real time.
    void MixedTweens(int count) {
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& object = Scene().CreateObject("Tweened");
            switch (i % 5) {
                case 0:
                    tween::ScaleTo(object, glm::vec3(2.0f), kLong).SetEase(tween::Ease::OutBack);
                    break;
                case 1:
                    tween::MoveLocalAxisTo(object, tween::Axis::X, 300.0f, kLong).SetRelative();
                    break;
                case 2: {
                    Gauge& gauge = object.Attach<Gauge>();
                    tween::BlendableProperty(
                        gauge, [](const Gauge& g) { return g.tint; },
                        [](Gauge& g, const engine::Color& c) { g.tint = c; }, engine::Color{0, 0, 0, 1},
                        kLong);
                    break;
                }
                case 3: {
                    Gauge& gauge = object.Attach<Gauge>();
                    tween::Property(
                        gauge, [](const Gauge& g) { return g.value; }, [](Gauge& g, float v) { g.value = v; },
                        1.0f, kLong)
                        .OnUpdate([this] { ++updates; });
                    break;
                }
                default:
                    tween::MoveLocalTo(object, glm::vec3(1.0f, 2.0f, 3.0f), kLong).UseRealTime();
                    break;
            }
        }
    }
    // `count` pop-in entries in sequences of ten (append, interval, join), as the menus build them.
    void PopInSequences(int count) {
        for (int s = 0; s < count / 10; ++s) {
            tween::Sequence sequence = tween::MakeSequence(*engine);
            for (int k = 0; k < 10; ++k) {
                engine::SceneObject& object = Scene().CreateObject("PoppedIn");
                tween::Tween entry =
                    tween::ScaleTo(object, glm::vec3(1.0f), kLong).SetEase(tween::Ease::OutBack);
                if (k == 0) {
                    sequence.Append(entry);
                } else {
                    sequence.Join(entry);
                }
                sequence.AppendInterval(0.1f);
            }
        }
    }
};

// The frame's tween step alone, with every tween moving; the counter is the cost of one tween.
void TweenStep(benchmark::State& state, bool sequences) {
    TweenWorld w;
    if (!w.Start()) {
        state.SkipWithError("boot failed");
        return;
    }
    sequences ? w.PopInSequences(kTweens) : w.MixedTweens(kTweens);
    w.engine->RunFrames(60);  // every sequence entry has started after 0.9 s
    tween::TweenRunner& runner = tween::Runner(*w.engine);
    const size_t running = runner.ActiveCount();
    for (auto _ : state) {
        w.engine->GetTime().BeginFrame();
        runner.Step();
    }
    if (runner.ActiveCount() != running) {
        state.SkipWithError("tweens ended during the run");
        return;
    }
    state.counters["tweens"] = kTweens;
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void TenThousandTweens(benchmark::State& state) {
    TweenStep(state, false);
}
void TenThousandSequenceEntries(benchmark::State& state) {
    TweenStep(state, true);
}
BENCHMARK(TenThousandTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(TenThousandSequenceEntries)->Unit(benchmark::kMicrosecond);

// Whole frames with 10 000 mixed tweens and 10 000 sequence entries running.
void SteadyStateTweenAllocations(benchmark::State& state) {
    const uint64_t setupStart = qm::bench::AllocationCount();
    TweenWorld w;
    if (!w.Start()) {
        state.SkipWithError("boot failed");
        return;
    }
    w.MixedTweens(kTweens);
    w.PopInSequences(kTweens);
    w.engine->RunFrames(60);
    const uint64_t setupAllocations = qm::bench::AllocationCount() - setupStart;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = qm::bench::AllocationCount();
        w.engine->RunFrames(kFrames);
        allocations = qm::bench::AllocationCount() - before;
    }
    if (tween::Runner(*w.engine).ActiveCount() != kTweens + kTweens / 10 || w.updates == 0) {
        state.SkipWithError("the tweens did not keep running");
        return;
    }
    state.counters["frames"] = kFrames;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["per_frame"] = static_cast<double>(allocations) / kFrames;
    state.counters["setup_allocations"] = static_cast<double>(setupAllocations);
}
BENCHMARK(SteadyStateTweenAllocations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
