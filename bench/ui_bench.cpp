// UI costs on a 1 000-widget tree: the layout pass, hit tests, the automation click probe and
// a whole frame with pointer input. It is linked with the counting allocator, to check that a
// steady UI frame allocates nothing.

#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_world.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/internal/layout_pass.h"
#include "engine/ui/internal/ui_frame.h"
#include "engine/ui/layout/vertical_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace qm::bench {
namespace {

constexpr int kColumns = 10;
constexpr int kRows = 100;
constexpr int kWidgets = kColumns * kRows;

// A full-screen canvas of 10 columns (each a canvas group with a backdrop image and a vertical
// layout that sizes its children) of 100 buttons each; every button has an image, a colour tint and
// a text label: 1 000 widgets, 2 011 objects, 3 010 graphics and rectangles laid out every pass.
class UiWorld {
  public:
    UiWorld() {
        world.WriteBuildList({"Main"});
        world.Write("scenes/Main.scene.json", R"({"objects": []})");
        engine::Engine& e = world.Start();
        ok = e.Boot();
        if (!ok) {
            return;
        }
        ui = e.FindExtension<engine::UiSystem>();
        engine::Scene& scene = *e.Scenes().ActiveScene();
        engine::SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.Attach<engine::UiRect>();
        canvas.Attach<engine::Canvas>();
        for (int c = 0; c < kColumns; ++c) {
            engine::SceneObject& column = scene.CreateObject("Column" + std::to_string(c), &canvas);
            auto& rect = column.Attach<engine::UiRect>();
            rect.anchorMin = {static_cast<float>(c) / kColumns, 0.0f};
            rect.anchorMax = {static_cast<float>(c + 1) / kColumns, 1.0f};
            rect.size = {-4.0f, -4.0f};
            column.Attach<engine::Image>();
            column.Attach<engine::CanvasGroup>();
            auto& layout = column.Attach<engine::VerticalLayout>();
            layout.spacing = 2.0f;
            layout.padding = engine::Padding{2, 2, 2, 2};
            layout.controlChildWidth = true;
            layout.expandChildWidth = true;
            for (int r = 0; r < kRows; ++r) {
                engine::SceneObject& o = scene.CreateObject("Button" + std::to_string(r), &column);
                o.Attach<engine::UiRect>().size = {0.0f, 8.0f};
                auto& image = o.Attach<engine::Image>();
                auto& button = o.Attach<engine::Button>();
                button.targetGraphic.Reset(&image);
                buttons.push_back(&o);
                engine::SceneObject& label = scene.CreateObject("Label", &o);
                auto& labelRect = label.Attach<engine::UiRect>();
                labelRect.anchorMin = {0.0f, 0.0f};
                labelRect.anchorMax = {1.0f, 1.0f};
                labelRect.size = {0.0f, 0.0f};
                auto& text = label.Attach<engine::Text>();
                text.text = "Level " + std::to_string(c * kRows + r + 1);
                text.fontSize = 6.0f;
            }
        }
        e.RunFrames(2);
    }

    engine::Engine& E() { return world.E(); }

    BenchWorld world;
    bool ok = false;
    engine::UiSystem* ui = nullptr;
    std::vector<engine::SceneObject*> buttons;
};

// A fixed spread of screen points over the 1920×1080 screen.
glm::vec2 Point(uint32_t i) {
    const uint32_t h = i * 2654435761u;
    return {static_cast<float>(h % 1920u), static_cast<float>((h >> 11) % 1080u)};
}

void PerWidget(benchmark::State& state) {
    state.counters["widgets"] = kWidgets;
    // Seconds per widget (printed with an SI prefix: 200n is 200 ns).
    state.counters["per_widget"] = benchmark::Counter(
        kWidgets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Placing every rectangle, running the layout groups, multiplying group alphas, collecting the
// draw list: what each frame's late step pays before handling input.
void UiLayoutPass(benchmark::State& state) {
    UiWorld w;
    if (!w.ok) {
        state.SkipWithError("boot failed");
        return;
    }
    for (auto _ : state) {
        w.ui->ForceLayoutUpdate();
    }
    benchmark::DoNotOptimize(w.ui->DrawList().size());
    PerWidget(state);
}
BENCHMARK(UiLayoutPass)->Unit(benchmark::kMicrosecond);

// One topmost-graphic query against the laid-out tree (the pass done once, outside the timing).
void UiHitTest(benchmark::State& state) {
    UiWorld w;
    if (!w.ok) {
        state.SkipWithError("boot failed");
        return;
    }
    engine::LayoutPass pass;
    engine::UiFrame frame;
    pass.Run(w.E(), w.ui->Canvases(), w.ui->ScreenSize(), w.ui->Metrics(), frame);
    uint32_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += frame.Raycast(Point(++i)) != nullptr ? 1 : 0;
    }
    state.counters["graphics"] = static_cast<double>(frame.items.size());
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(UiHitTest)->Unit(benchmark::kNanosecond);

// What the automation runner's `click PATH` pays before pressing: a fresh layout pass, the checks
// up the tree and a hit test at the widget's centre.
void UiProbeClick(benchmark::State& state) {
    UiWorld w;
    if (!w.ok) {
        state.SkipWithError("boot failed");
        return;
    }
    size_t i = 0;
    int reachable = 0;
    for (auto _ : state) {
        reachable += w.ui->ProbeClick(*w.buttons[i++ % w.buttons.size()]).ok ? 1 : 0;
    }
    if (reachable != static_cast<int>(state.iterations())) {
        state.SkipWithError("a button of the grid was not reachable");
    }
}
BENCHMARK(UiProbeClick)->Unit(benchmark::kMicrosecond);

// Whole engine frames with the tree on screen and a mouse moving across it (a hit test, hover and
// the colour transitions of 1 000 buttons each frame), after a warm-up; heap allocations counted.
void UiFrameWithPointer(benchmark::State& state) {
    UiWorld w;
    if (!w.ok) {
        state.SkipWithError("boot failed");
        return;
    }
    uint32_t i = 0;
    for (int warm = 0; warm < 120; ++warm) {
        w.ui->QueuePointer(engine::PointerEvent::Move(Point(++i)));
        w.E().RunFrame();
    }
    const uint64_t before = qm::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        w.ui->QueuePointer(engine::PointerEvent::Move(Point(++i)));
        w.E().RunFrame();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(qm::bench::AllocationCount() - before) / static_cast<double>(frames);
    PerWidget(state);
}
BENCHMARK(UiFrameWithPointer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
