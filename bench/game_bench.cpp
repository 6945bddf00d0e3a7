// Game costs on the real content: start-up to the first frame, and a scene change through the
// game's scene loader.

#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/bench_world.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/content_reader.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_manager.h"
#include "game/boot/game_scene_so.h"
#include "game/boot/scene_loader.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/preference_keys.h"
#include "game/core/void_event_channel_so.h"

namespace qm::bench {
namespace {

// From creating the engine (data dir, preferences, log file) to the end of the first frame of the
// start-up scene, on a fresh data dir (range 0: a first start) or one where consent is stored
// (range 1). Budget: under 300 ms.
void StartUpToFirstFrame(benchmark::State& state) {
    BenchWorld world(QM_CONTENT_DIR);
    const bool returning = state.range(0) == 1;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path dataDir = world.Root() / ("data-" + std::to_string(run++));
        if (returning) {
            world.Start(dataDir).Prefs().SetInt(game::PreferenceKeys::kPrivacyPolicyConsent, 1);
            world.Stop();
        }
        state.ResumeTiming();
        engine::Engine& e = world.Start(dataDir);
        if (!e.Boot()) {
            state.SkipWithError("the start-up scene did not load");
            return;
        }
        e.RunFrame();
        state.PauseTiming();
        world.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpToFirstFrame)
    ->ArgName("consent_stored")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct ReadySignal {
    int count = 0;
    void Raised() { ++count; }
};

// The content scene with the largest file, among the scenes the loader may load (all but the
// start-up scene and the loader's own).
std::string LargestContentScene(engine::Engine& e, const std::string& loaderScene) {
    std::string best;
    uintmax_t bestSize = 0;
    const auto& list = e.Scenes().BuildList();
    for (size_t i = 1; i < list.size(); ++i) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(e.Content().Root() / list[i].path, ec);
        if (!ec && list[i].name != loaderScene && size > bestSize) {
            best = list[i].name;
            bestSize = size;
        }
    }
    return best;
}

// The engine's own cost of a scene change: from the request to scene-ready, to the largest content
// scene (with the loading screen and the fade). The loader's fixed waits (0.5 s of game time, 2 s
// of real time) are frames of the simulated clock, so what is measured is the time those frames
// take. Budget: under 100 ms.
void SceneChangeToLargestScene(benchmark::State& state) {
    ReadySignal ready;
    BenchWorld world(QM_CONTENT_DIR);
    engine::Engine& e = world.Start(world.Root() / "data");
    e.Prefs().SetInt(game::PreferenceKeys::kPrivacyPolicyConsent, 1);
    if (!e.Boot()) {
        state.SkipWithError("the start-up scene did not load");
        return;
    }
    game::SceneLoader* loader = nullptr;
    for (int i = 0; i < 1200 && !(loader && !loader->isLoading && loader->currentlyLoadedScene.Get()); ++i) {
        e.RunFrame();
        loader = e.FindInScenes<game::SceneLoader>();
    }
    auto* channel = e.Assets().Load<game::LoadEventChannelSO>("channels/LoadScene");
    auto* sceneReady = e.Assets().Load<game::VoidEventChannelSO>("channels/SceneReady");
    if (!loader || loader->isLoading || !channel || !sceneReady) {
        state.SkipWithError("the game did not reach its first content scene");
        return;
    }
    sceneReady->OnEventRaised.Subscribe(&ready, &ReadySignal::Raised);
    const std::string largest = LargestContentScene(e, loader->Owner().GetScene()->Name());
    const std::string home = loader->currentlyLoadedScene->sceneName;
    auto* target = e.Assets().Load<game::GameSceneSO>("scenes/" + largest);
    auto* back = e.Assets().Load<game::GameSceneSO>("scenes/" + home);
    if (!target || !back || largest == home) {
        state.SkipWithError("no content scene to change to");
        return;
    }
    const auto change = [&](game::GameSceneSO* to) {
        const int before = ready.count;
        channel->RaiseEvent(to, true, true);
        int frames = 0;
        while (ready.count == before && frames < 3600) {
            e.RunFrame();
            ++frames;
        }
        return ready.count == before ? -1 : frames;
    };
    int frames = 0;
    size_t objects = 0;
    for (auto _ : state) {
        frames = change(target);
        state.PauseTiming();
        if (engine::Scene* loaded = e.Scenes().GetSceneByName(largest); loaded && objects == 0) {
            e.ForEachObject([&](engine::SceneObject& o) { objects += o.GetScene() == loaded ? 1 : 0; });
        }
        if (frames < 0 || change(back) < 0) {
            state.SkipWithError("a scene change did not finish");
            return;
        }
        state.ResumeTiming();
    }
    sceneReady->OnEventRaised.Unsubscribe(&ready, &ReadySignal::Raised);
    state.SetLabel(largest);
    state.counters["frames"] = frames;
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(SceneChangeToLargestScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qm::bench

BENCHMARK_MAIN();
