// Frame times through the real OpenGL renderer on the shipped content, beside the floor (an empty
// SDL2 + OpenGL window that clears and presents, `qm_empty_window --unpaced`) at the same size.
// Scenes: the consent window (the start-up scene on a fresh data dir) and gameplay scenes reached
// through the main menu and the scene loader (`Scene:level`, e.g. ParkingDay:1, ParkingNight:2,
// FreeModeDay:1), the car driven by the autopilot where the level has a solution path. The engine
// runs on the simulated clock (no pacing) with vsync off, so a frame takes what it costs.
//
// Usage: qm_frame_bench [--frames N] [--warmup N] [--sizes 1280x720,640x360] [--quality 3[,4,5]]
//                       [--scenes consent,ParkingDay:1,...] [--only consent|parking]
//                       [--shortcuts none|instanced|merged|all] [--redraw every|engine|both]
//                       [--shots DIR] [--content DIR] [--floor PATH] [--offscreen]
// Run it under `xvfb-run -a -s '-screen 0 1280x720x24'`, or with --offscreen on SDL's EGL driver.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <sys/resource.h>

#include "bench/support/bench_world.h"
#include "bench/support/game_entry.h"
#include "engine/assets/asset_database.h"
#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_system.h"
#include "engine/runtime/open_window.h"
#include "engine/scene/scene_manager.h"
#include "game/core/preference_keys.h"
#include "game/gameplay/autopilot_driver.h"
#include "game/gameplay/car_access.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/parking_cutscene.h"
#include "game/gameplay/solution_path.h"
#include "packages/vehicle/vehicle.h"

namespace qm::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int frames = 600;
    int warmup = 60;
    std::vector<glm::ivec2> sizes{{1280, 720}, {640, 360}};
    // None: the level the game starts with.
    std::vector<std::optional<int>> qualities{std::nullopt};
    std::filesystem::path floor;
    bool offscreen = false;
    std::vector<std::string> scenes{"consent", "ParkingDay:1"};
    std::string shortcutsName = "all";
    engine::DrawShortcuts shortcuts;
    std::vector<bool> redraws{true, false};
    // Where to write a picture of each scene as measured; empty for none.
    std::filesystem::path shots;
    std::filesystem::path content = QM_CONTENT_DIR;
};

// One engine frame as measured from outside (wall and main-thread CPU of RunFrame) and as the
// render step reported it.
struct FrameSample {
    int64_t wallNs = 0;
    int64_t cpuNs = 0;
    // Every thread of the process: the software rasteriser's workers too.
    int64_t processCpuNs = 0;
    engine::RenderStats render;
};

// Nearest-rank percentile, `p` in 0..100.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<size_t>(std::max(1.0, std::ceil(p / 100.0 * static_cast<double>(values.size()))));
    return values[std::min(rank, values.size()) - 1];
}

enum class Which { All, Drawn };

template <class F>
std::vector<double> Pick(const std::vector<FrameSample>& samples, Which which, F&& value) {
    std::vector<double> out;
    for (const FrameSample& s : samples) {
        if (which == Which::All || s.render.drawn) {
            out.push_back(static_cast<double>(value(s)));
        }
    }
    return out;
}

int64_t ProcessCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double Ms(int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

struct Floor {
    bool ok = false;
    double median = 0.0;
    double p95 = 0.0;
    double p99 = 0.0;
    // Mean CPU a frame over every thread, its start-up and warm-up included.
    double cpu = 0.0;
};

double ChildrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The empty window's own frame times, after the same warm-up.
Floor MeasureFloor(const Options& options, glm::ivec2 size) {
    Floor floor;
    if (options.floor.empty()) {
        return floor;
    }
    const std::string command = fmt::format("'{}' --unpaced --size {}x{} --frames {}", options.floor.string(),
                                            size.x, size.y, options.warmup + options.frames);
    const double cpuBefore = ChildrenCpuMs();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return floor;
    }
    std::vector<double> ms;
    long us = 0;
    for (int i = 0; std::fscanf(pipe, "%ld", &us) == 1; ++i) {
        if (i >= options.warmup) {
            ms.push_back(static_cast<double>(us) / 1e3);
        }
    }
    floor.ok = pclose(pipe) == 0 && !ms.empty();
    floor.cpu = (ChildrenCpuMs() - cpuBefore) / static_cast<double>(options.warmup + options.frames);
    floor.median = Percentile(ms, 50);
    floor.p95 = Percentile(ms, 95);
    floor.p99 = Percentile(ms, 99);
    return floor;
}

// A headless engine on the shipped content with a real window; the scene is ready to measure when
// `ready` returns true. `between` runs after each measured frame, untimed.
class Run {
  public:
    Run(const Options& options, glm::ivec2 size, std::optional<int> quality) : _world(options.content) {
        engine::Engine& e = _world.Start(_world.Root() / "data");
        engine::WindowOptions window;
        window.title = "qm_frame_bench";
        window.width = size.x;
        window.height = size.y;
        window.vsync = false;
        window.offscreen = options.offscreen;
        _display = engine::OpenWindow(e, window, _error);
        if (_display.render) {
            _display.render->SetShortcuts(options.shortcuts);
            _quality = quality;
        }
    }

    engine::Engine& E() { return _world.E(); }
    engine::RenderSystem* Render() { return _display.render; }
    // Switches to the measured quality level, as the settings window does, once the scene is
    // reached (the way there is drawn at the level the game starts with, which is quicker).
    void ApplyQuality() {
        if (_quality) {
            E().Prefs().SetInt(std::string(game::PreferenceKeys::kQualityLevel),
                               std::clamp(*_quality - 3, 0, 2));
            E().App().SetQualityLevel(*_quality);
        }
    }
    const std::string& Error() const { return _error; }
    void Fail(std::string why) { _error = std::move(why); }
    void CountDrive() { ++_drives; }
    int Drives() const { return _drives; }

    std::vector<FrameSample> Measure(int warmup, int frames, bool forceRedraw,
                                     const std::function<bool()>& between) {
        std::vector<FrameSample> samples;
        samples.reserve(static_cast<size_t>(frames));
        for (int i = 0; i < warmup + frames; ++i) {
            if (i == warmup) {
                _drives = 0;
            }
            if (forceRedraw) {
                _display.render->RequestRedraw();
            }
            const int64_t cpu = engine::ThreadCpuNs();
            const int64_t processCpu = ProcessCpuNs();
            const Clock::time_point start = Clock::now();
            E().RunFrame();
            FrameSample s;
            s.wallNs = std::chrono::nanoseconds(Clock::now() - start).count();
            s.cpuNs = engine::ThreadCpuNs() - cpu;
            s.processCpuNs = ProcessCpuNs() - processCpu;
            s.render = _display.render->Stats();
            if (i >= warmup) {
                samples.push_back(s);
            }
            if (between && !between()) {
                _error = "the scene ended while it was measured";
                break;
            }
        }
        return samples;
    }

  private:
    BenchWorld _world;
    engine::DisplayParts _display;
    std::optional<int> _quality;
    std::string _error;
    int _drives = 0;
};

bool ReachConsentWindow(Run& run) {
    engine::Engine& e = run.E();
    if (!e.Boot()) {
        run.Fail("the start-up scene did not load");
        return false;
    }
    const auto shown = [&] {
        const engine::SceneObject* panel = e.FindByPath("//PrivacyPolicyPanel");
        return panel && panel->IsLive();
    };
    if (!RunUntil(e, shown, 600)) {
        run.Fail("the consent window did not show");
        return false;
    }
    // Let the window's opening animation end: the measured frames are of a still window.
    for (int i = 0; i < 180; ++i) {
        e.RunFrame();
    }
    return true;
}

// Measured frames are of driving, where the level has a path for the autopilot; otherwise of the
// car standing at its spawn point.
bool ReachLevel(Run& run, const std::string& sceneName, int level, std::function<bool()>& between) {
    engine::Engine& e = run.E();
    if (const std::string failure = EnterLevel(e, sceneName, level); !failure.empty()) {
        run.Fail(failure);
        return false;
    }
    // The opening fly-through is over and the driving UI is back.
    const auto driving = [&] {
        const auto* cutscene = e.FindInScenes<game::ParkingCutscene>();
        if (!cutscene) {
            return true;
        }
        const engine::SceneObject* canvas = cutscene->_canvasObj.Get();
        const engine::SceneObject* flying = cutscene->_cutsceneVCam.Get();
        const engine::SceneObject* holding = cutscene->_startVCam.Get();
        return canvas && canvas->IsLive() && !(flying && flying->IsLive()) && !(holding && holding->IsLive());
    };
    // One frame first, so that the fly-through has started.
    e.RunFrame();
    if (!RunUntil(e, driving, 3600)) {
        run.Fail("the opening fly-through did not end");
        return false;
    }
    engine::SceneObject* car = game::cars::ActivePlayer(e);
    auto* manager = e.FindInScenes<game::GameManager>();
    auto* vehicle = car ? car->Find<vehicle::Vehicle>() : nullptr;
    const auto* path = e.FindInScenes<game::SolutionPath>();
    if (!manager || !vehicle) {
        run.Fail("no game manager or the car is not a vehicle");
        return false;
    }
    if (!path || path->waypoints.empty()) {
        between = [] { return true; };
        return true;
    }
    auto& driver = car->Attach<game::AutopilotDriver>();
    driver.waypoints = path->waypoints;
    // On reaching the goal the car goes back to its spawn point before the level can complete, so
    // every frame is a driving frame.
    between = [manager, vehicle, &driver, &run] {
        if (vehicle->HasInputOverride()) {
            return false;
        }
        if (driver.arrived) {
            manager->ResetVehicle();
            run.CountDrive();
        }
        return true;
    };
    return true;
}

void PrintRow(const std::string& scene, glm::ivec2 size, const char* mode, const std::vector<FrameSample>& s,
              const Floor& floor) {
    const auto wall = Pick(s, Which::All, [](const FrameSample& f) { return Ms(f.wallNs); });
    const auto cpu = Pick(s, Which::All, [](const FrameSample& f) { return Ms(f.cpuNs); });
    const auto allCpu = Pick(s, Which::All, [](const FrameSample& f) { return Ms(f.processCpuNs); });
    const auto gather = Pick(s, Which::All, [](const FrameSample& f) { return Ms(f.render.gatherCpuNs); });
    const auto submit = Pick(s, Which::Drawn, [](const FrameSample& f) { return Ms(f.render.submitCpuNs); });
    const auto submitWall =
        Pick(s, Which::Drawn, [](const FrameSample& f) { return Ms(f.render.submitWallNs); });
    const auto present =
        Pick(s, Which::Drawn, [](const FrameSample& f) { return Ms(f.render.presentWallNs); });
    const auto calls = Pick(s, Which::Drawn, [](const FrameSample& f) { return f.render.counts.drawCalls; });
    const auto tris = Pick(s, Which::Drawn, [](const FrameSample& f) { return f.render.counts.triangles; });
    const std::string floorText = floor.ok ? fmt::format("{:.2f} / {:.2f} / {:.2f} (CPU {:.1f})",
                                                         floor.median, floor.p95, floor.p99, floor.cpu)
                                           : "-";
    fmt::print(
        "| {} | {}x{} | {} | {}/{} | {:.2f} / {:.2f} / {:.2f} | {} | {:.2f} | {:.1f} | {:.3f} / {:.3f} | ",
        scene, size.x, size.y, mode, submit.size(), s.size(), Percentile(wall, 50), Percentile(wall, 95),
        Percentile(wall, 99), floorText, Percentile(cpu, 50), Percentile(allCpu, 50), Percentile(submit, 50),
        Percentile(submit, 95));
    fmt::print("{:.2f} | {:.2f} | {:.3f} | {:.0f} ({:.0f}-{:.0f}) | {:.0f} |\n", Percentile(submitWall, 50),
               Percentile(present, 50), Percentile(gather, 50), Percentile(calls, 50), Percentile(calls, 0),
               Percentile(calls, 100), Percentile(tris, 50));
    std::fflush(stdout);
}

// A fresh engine for each way of redrawing: the simulated clock and the fixed seed make both runs
// take the same frames, so a moving scene shows the same views to both.
bool MeasureScene(const Options& options, const std::string& scene, glm::ivec2 size,
                  std::optional<int> quality, bool force, const Floor& floor) {
    Run run(options, size, quality);
    if (!run.Render()) {
        std::fprintf(stderr, "qm_frame_bench: no window: %s\n", run.Error().c_str());
        return false;
    }
    std::function<bool()> between;
    std::string name = scene;
    bool ready = false;
    if (scene == "consent") {
        ready = ReachConsentWindow(run);
    } else {
        const size_t colon = scene.find(':');
        const std::string sceneName = scene.substr(0, colon);
        const int level = colon == std::string::npos ? 1 : std::atoi(scene.c_str() + colon + 1);
        name = fmt::format("{} level {}", sceneName, level);
        ready = ReachLevel(run, sceneName, level, between);
    }
    if (ready) {
        run.ApplyQuality();
    }
    const std::vector<FrameSample> samples =
        ready ? run.Measure(options.warmup, options.frames, force, between) : std::vector<FrameSample>{};
    if (!run.Error().empty()) {
        std::fprintf(stderr, "qm_frame_bench: %s: %s\n", scene.c_str(), run.Error().c_str());
        return false;
    }
    const int level = run.E().App().QualityLevel();
    PrintRow(fmt::format("{} (q{}, {})", name, level, options.shortcutsName), size,
             force ? "every frame" : "as the engine does", samples, floor);
    if (run.Drives() > 0) {
        std::printf("|  |  |  | the autopilot reached the goal %d times in the measured frames |\n",
                    run.Drives());
    }
    if (!options.shots.empty() && force) {
        std::string file =
            fmt::format("{}-q{}-{}-{}x{}.png", name, level, options.shortcutsName, size.x, size.y);
        std::replace(file.begin(), file.end(), ' ', '-');
        std::string error;
        std::filesystem::create_directories(options.shots);
        if (!run.Render()->SaveScreenshot(options.shots / file, error)) {
            std::fprintf(stderr, "qm_frame_bench: screenshot %s: %s\n", file.c_str(), error.c_str());
        }
    }
    return true;
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        if (end > start) {
            items.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return items;
}

// Each step adds to the one before: instanced calls, then merged still scenery, then small-prop
// culling.
std::optional<engine::DrawShortcuts> ShortcutsNamed(const std::string& name) {
    engine::DrawShortcuts s;
    s.mergeStill = name == "merged" || name == "all";
    s.instancing = name != "none";
    s.smallPropCulling = name == "all";
    if (name == "none" || name == "instanced" || name == "merged" || name == "all") {
        return s;
    }
    return std::nullopt;
}

bool ParseSizes(const std::string& text, std::vector<glm::ivec2>& sizes) {
    sizes.clear();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        glm::ivec2 size;
        if (std::sscanf(text.substr(start, end - start).c_str(), "%dx%d", &size.x, &size.y) != 2 ||
            size.x < 1 || size.y < 1) {
            return false;
        }
        sizes.push_back(size);
        start = end + 1;
    }
    return !sizes.empty();
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    const std::filesystem::path beside = std::filesystem::path(argv[0]).parent_path() / "qm_empty_window";
    if (std::filesystem::exists(beside)) {
        options.floor = beside;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--offscreen") {
            options.offscreen = true;
        } else if (arg == "--frames" && hasValue) {
            options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--warmup" && hasValue) {
            options.warmup = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--quality" && hasValue) {
            options.qualities.clear();
            for (const std::string& level : SplitList(argv[++i])) {
                options.qualities.emplace_back(std::atoi(level.c_str()));
            }
        } else if (arg == "--scenes" && hasValue) {
            options.scenes = SplitList(argv[++i]);
        } else if (arg == "--content" && hasValue) {
            options.content = argv[++i];
        } else if (arg == "--shots" && hasValue) {
            options.shots = argv[++i];
        } else if (arg == "--redraw" && hasValue) {
            const std::string redraw = argv[++i];
            options.redraws = redraw == "every"    ? std::vector<bool>{true}
                              : redraw == "engine" ? std::vector<bool>{false}
                                                   : std::vector<bool>{true, false};
        } else if (arg == "--shortcuts" && hasValue && ShortcutsNamed(argv[i + 1])) {
            options.shortcutsName = argv[++i];
            options.shortcuts = *ShortcutsNamed(options.shortcutsName);
        } else if (arg == "--floor" && hasValue) {
            options.floor = argv[++i];
        } else if (arg == "--only" && hasValue) {
            const std::string scene = argv[++i];
            options.scenes = {scene == "parking" ? "ParkingDay:1" : scene};
        } else if (!(arg == "--sizes" && hasValue && ParseSizes(argv[++i], options.sizes))) {
            std::fprintf(
                stderr,
                "usage: qm_frame_bench [--frames N] [--warmup N] [--sizes WxH[,WxH...]] "
                "[--quality LEVEL[,LEVEL...]] [--scenes consent,Scene:level,...] "
                "[--only consent|parking] [--shortcuts none|instanced|merged|all] "
                "[--redraw every|engine|both] [--shots DIR] [--content DIR] [--floor PATH] [--offscreen]\n");
            return std::nullopt;
        }
    }
    return options;
}

int Main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        return 2;
    }
    if (options->offscreen) {
        // For the floor, which takes its video driver from the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    std::printf("%d measured frames after %d of warm-up; times in ms; frame wall: median / p95 / p99\n",
                options->frames, options->warmup);
    std::printf(
        "| scene | size | redraw | drawn | frame wall | floor wall (all threads CPU) | frame CPU | all "
        "threads CPU | "
        "submit CPU med / p95 | submit wall | present wall | gather CPU | draw calls (min-max) | triangles "
        "|\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    bool ok = true;
    for (const glm::ivec2 size : options->sizes) {
        const Floor floor = MeasureFloor(*options, size);
        if (!options->floor.empty() && !floor.ok) {
            std::fprintf(stderr, "qm_frame_bench: the floor %s did not run\n", options->floor.c_str());
            ok = false;
        }
        for (const std::string& scene : options->scenes) {
            for (const std::optional<int> quality : options->qualities) {
                for (const bool force : options->redraws) {
                    ok = MeasureScene(*options, scene, size, quality, force, floor) && ok;
                }
            }
        }
    }
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace qm::bench

int main(int argc, char** argv) {
    return qm::bench::Main(argc, argv);
}
