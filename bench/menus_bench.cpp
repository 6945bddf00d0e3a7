// The front-end windows on the shipped main-menu scene: the CPU cost of the frame in which each
// window opens, and the heap allocations of a menu that idles.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_world.h"
#include "bench/support/game_entry.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/daily_rewards.h"
#include "game/ads/daily_rewards_panel.h"
#include "game/boot/scene_loader.h"
#include "game/core/preference_keys.h"
#include "game/menus/avatar_selection_panel.h"
#include "game/menus/car_selection_manager.h"
#include "game/menus/country_selection_panel.h"
#include "game/menus/info_panel.h"
#include "game/menus/level_selection_manager.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/mode_selection_manager.h"
#include "game/menus/weather_selection_manager.h"
#include "game/services/settings_panel.h"

namespace qm::bench {
namespace {

// Frames that let a hand-over and the next window's entrance and pop-in end.
constexpr int kSettleFrames = 60;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The shipped game booted to its main-menu scene: on the country window (a first run) or on the
// main menu (the profile stored).
class Menus {
  public:
    explicit Menus(bool firstRun) : _world(QM_CONTENT_DIR) {
        engine::Engine& e = _world.Start(_world.Root() / "data");
        e.Prefs().SetInt(game::PreferenceKeys::kPrivacyPolicyConsent, 1);
        if (!firstRun) {
            e.Prefs().SetInt(game::PreferenceKeys::kProfile, 1);
        }
        _ready = e.Boot() && RunUntil(
                                 e,
                                 [&e] {
                                     const auto* loader = e.FindInScenes<game::SceneLoader>();
                                     return e.Scenes().IsLoaded("MainMenu") && loader && !loader->isLoading;
                                 },
                                 1200);
        Settle();
    }

    bool Ready() const { return _ready; }
    engine::Engine& E() { return _world.E(); }
    void Settle() {
        RunUntil(
            E(), [] { return false; }, kSettleFrames);
    }
    template <class T>
    T& Window() {
        return *E().FindInScenes<T>(true);
    }

  private:
    BenchWorld _world;
    bool _ready = false;
};

// A hand-over to time: from the window that `arrive` reaches, `open` hands over to `next`, and
// `back` returns.
struct Opening {
    const char* name;
    bool firstRun;
    std::function<void(Menus&)> arrive;
    std::function<void(Menus&)> open;
    std::function<engine::SceneObject&(Menus&)> next;
    std::function<void(Menus&)> back;
};

template <class T>
engine::SceneObject& Object(Menus& m) {
    return m.Window<T>().Owner();
}

void ToCar(Menus& m) {
    m.Window<game::MainMenuManager>().GoToCarSelectionMenu();
    m.Settle();
}
void ToMode(Menus& m) {
    ToCar(m);
    m.Window<game::CarSelectionManager>().SelectVehicle();
    m.Settle();
}
// Today's reward claimed, so that the daily-rewards window counts down while it is open.
void ClaimToday(Menus& m) {
    m.Window<game::MainMenuManager>().ToggleDailyRewardsPanel(true);
    m.Settle();
    m.Window<game::DailyRewardsPanel>().OnClaimClick();
    m.Window<game::MainMenuManager>().ToggleDailyRewardsPanel(false);
    m.Settle();
}
void ToWeather(Menus& m) {
    ToMode(m);
    m.Window<game::ModeSelectionManager>().GoToWeatherSelectionMenu();
    m.Settle();
}

const std::vector<Opening>& Openings() {
    static const std::vector<Opening> openings = {
        {"AvatarSelectionPanel", true, [](Menus&) {},
         [](Menus& m) { m.Window<game::CountrySelectionPanel>().OpenAvatarSelection(); },
         Object<game::AvatarSelectionPanel>,
         [](Menus& m) { m.Window<game::AvatarSelectionPanel>().GoBack(); }},
        {"CountrySelectionPanel", true,
         [](Menus& m) {
             m.Window<game::CountrySelectionPanel>().OpenAvatarSelection();
             m.Settle();
         },
         [](Menus& m) { m.Window<game::AvatarSelectionPanel>().GoBack(); },
         Object<game::CountrySelectionPanel>,
         [](Menus& m) { m.Window<game::CountrySelectionPanel>().OpenAvatarSelection(); }},
        {"InfoPanel", true,
         [](Menus& m) {
             m.Window<game::CountrySelectionPanel>().OpenAvatarSelection();
             m.Settle();
         },
         [](Menus& m) { m.Window<game::AvatarSelectionPanel>().OpenInfoPanel(); }, Object<game::InfoPanel>,
         [](Menus& m) { m.Window<game::InfoPanel>().GoBack(); }},
        {"CarSelectionMenu", false, [](Menus&) {},
         [](Menus& m) { m.Window<game::MainMenuManager>().GoToCarSelectionMenu(); },
         Object<game::CarSelectionManager>, [](Menus& m) { m.Window<game::CarSelectionManager>().GoBack(); }},
        {"MainMenuWindow", false, ToCar, [](Menus& m) { m.Window<game::CarSelectionManager>().GoBack(); },
         Object<game::MainMenuManager>,
         [](Menus& m) { m.Window<game::MainMenuManager>().GoToCarSelectionMenu(); }},
        {"ModeSelectionMenu", false, ToCar,
         [](Menus& m) { m.Window<game::CarSelectionManager>().SelectVehicle(); },
         Object<game::ModeSelectionManager>,
         [](Menus& m) { m.Window<game::ModeSelectionManager>().GoBack(); }},
        {"WeatherSelectionMenu", false, ToMode,
         [](Menus& m) { m.Window<game::ModeSelectionManager>().GoToWeatherSelectionMenu(); },
         Object<game::WeatherSelectionManager>,
         [](Menus& m) { m.Window<game::WeatherSelectionManager>().GoBack(); }},
        {"LevelSelectionMenu", false, ToWeather,
         [](Menus& m) { m.Window<game::WeatherSelectionManager>().GoToLevelSelectionMenu(); },
         Object<game::LevelSelectionManager>,
         [](Menus& m) {
             m.Window<game::LevelSelectionManager>().GoToModeSelectionManager();
             m.Settle();
             m.Window<game::ModeSelectionManager>().GoToWeatherSelectionMenu();
         }},
        {"SettingsPanel", false, [](Menus&) {},
         [](Menus& m) { m.Window<game::MainMenuManager>().ToggleSettingsPanel(true); },
         Object<game::SettingsPanel>,
         [](Menus& m) { m.Window<game::MainMenuManager>().ToggleSettingsPanel(false); }},
        {"DailyRewardsPanel (counting down)", false, ClaimToday,
         [](Menus& m) { m.Window<game::MainMenuManager>().ToggleDailyRewardsPanel(true); },
         Object<game::DailyRewardsPanel>,
         [](Menus& m) { m.Window<game::MainMenuManager>().ToggleDailyRewardsPanel(false); }},
    };
    return openings;
}

// The CPU time of the one frame in which the window becomes active (its enable hook, entrance,
// pop-in start, the level row's build and layout), or, for a panel that a button switches on at
// once, of its first frame. Each iteration hands over, times frames until
// the window is on, then goes back and lets everything settle, untimed. Budget: under 1 ms.
void WindowOpeningFrame(benchmark::State& state) {
    const Opening& opening = Openings()[static_cast<size_t>(state.range(0))];
    state.SetLabel(opening.name);
    Menus menus(opening.firstRun);
    if (!menus.Ready()) {
        state.SkipWithError("the game did not reach the main-menu scene");
        return;
    }
    opening.arrive(menus);
    engine::SceneObject& next = opening.next(menus);
    double worst = 0.0;
    for (auto _ : state) {
        opening.open(menus);
        double frame = 0.0;
        if (next.ActiveFlag()) {
            // A panel switched on at once: the frame to time is its first (start, layout, draw).
            const double start = ThreadCpuSeconds();
            menus.E().RunFrame();
            frame = ThreadCpuSeconds() - start;
        }
        for (int i = 0; i < kSettleFrames && !next.ActiveFlag(); ++i) {
            const double start = ThreadCpuSeconds();
            menus.E().RunFrame();
            frame = ThreadCpuSeconds() - start;
        }
        if (!next.ActiveFlag()) {
            state.SkipWithError("the window did not open");
            return;
        }
        state.SetIterationTime(frame);
        worst = std::max(worst, frame);
        menus.Settle();
        opening.back(menus);
        menus.Settle();
    }
    state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(WindowOpeningFrame)
    ->DenseRange(0, 9)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);

// A window left open with nothing pressed: allocations over 600 frames after it has settled. The
// showroom's turntable turns and its car idles. Budget: no allocation per frame.
void IdleMenuFrameAllocations(benchmark::State& state) {
    const Opening& opening = Openings()[static_cast<size_t>(state.range(0))];
    state.SetLabel(opening.name);
    Menus menus(opening.firstRun);
    if (!menus.Ready()) {
        state.SkipWithError("the game did not reach the main-menu scene");
        return;
    }
    opening.arrive(menus);
    opening.open(menus);
    menus.Settle();
    menus.Settle();
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = AllocationCount();
        menus.E().RunFrame();
        allocations += AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(IdleMenuFrameAllocations)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
