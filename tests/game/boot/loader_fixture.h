/*
 * Boots a small game of real scene and channel assets and records what a scene change looks like
 * from outside. A request goes out on the load channel, the loader in the Managers scene works on
 * it frame by frame, and channel events and the probes' hooks are noted as they happen. After the
 * request and after each frame of Run, Collect adds the changes it samples itself, stamps the
 * notes with the frame number and moves them to the timeline. Tests should therefore advance time
 * with Run, since notes gathered over several bare Frames would share one stamp.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/core/scene.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "game/boot/game_scene_so.h"
#include "game/boot/scene_loader.h"
#include "game/core/bool_event_channel_so.h"
#include "game/core/fade_event_channel_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/void_event_channel_so.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// One line of a scene change as seen from outside: the frame (counted from the request) and what
// happened.
using Timeline = std::vector<std::pair<int, std::string>>;

// A component of the content scenes that notes its hooks, the active scene at its start, and the
// scene-ready channel, into the fixture's timeline.
class SceneProbe : public engine::Component {
  public:
    // Static because probes are created from scene files, where no pointer to the fixture can be
    // passed in. While it is null, notes are dropped.
    inline static std::vector<std::string>* notes = nullptr;
    // Filled from the scene file through Reflect. The hooks use it without a check, so a scene
    // with a probe has to name the channel.
    engine::AssetRef<game::VoidEventChannelSO> onSceneReady;

    void WhenEnabled() override {
        Note("enabled");
        onSceneReady->OnEventRaised.Subscribe(this, &SceneProbe::HearReady);
    }
    void WhenStarted() override {
        // Recording the active scene's name shows whether the loader had already switched to the
        // new scene when its objects started.
        Note("started, active scene " + GetEngine().Scenes().ActiveScene()->Name());
    }
    void WhenDisabled() override {
        onSceneReady->OnEventRaised.Unsubscribe(this, &SceneProbe::HearReady);
        Note("disabled");
    }
    void HearReady() { Note("hears scene ready"); }

    static void Reflect(engine::TypeBuilder<SceneProbe>& t) {
        t.Field("onSceneReady", &SceneProbe::onSceneReady);
    }

  private:
    void Note(const std::string& what) {
        if (notes) {
            notes->push_back(Owner().Name() + " " + what);
        }
    }
};

// Managers (index 0, holding the loader) plus content scenes A and B, a scene whose content is
// refused, and a scene asset naming no scene of the build list. Real channel assets connect the
// loader, the test and the scenes.
class LoaderFixture : public EngineFixture {
  protected:
    void SetUp() override {
        // The probe's type has to be known before a scene that names it is loaded.
        engine::TypeRegistry::Global().Register<SceneProbe>("SceneProbe");
        EngineFixture::SetUp();
        WriteBuildList({"Managers", "A", "B", "Broken"});
        WriteContent("assets/channels/LoadScene.json", R"({"type": "LoadEventChannelSO"})");
        WriteContent("assets/channels/ToggleLoadingScreen.json", R"({"type": "BoolEventChannelSO"})");
        WriteContent("assets/channels/FadeRequest.json", R"({"type": "FadeEventChannelSO"})");
        WriteContent("assets/channels/SceneReady.json", R"({"type": "VoidEventChannelSO"})");
        // "Ghost" gets a scene asset but neither a scene file nor a place in the build list. The
        // doubled braces below are fmt's escape for a single one.
        for (const char* name : {"A", "B", "Broken", "Ghost"}) {
            WriteContent(fmt::format("assets/scenes/{}.json", name),
                         fmt::format(R"({{"type": "GameSceneSO", "fields": {{"sceneName": "{}"}}}})", name));
        }
        WriteContent("scenes/Managers.scene.json", R"({"objects": [
  {"name": "SceneLoader", "components": [{"type": "SceneLoader", "fields": {
    "loadSceneChannel": "asset:channels/LoadScene",
    "toggleLoadingScreen": "asset:channels/ToggleLoadingScreen",
    "fadeRequestChannel": "asset:channels/FadeRequest",
    "onSceneReady": "asset:channels/SceneReady"}}]}
]})");
        for (const char* name : {"A", "B"}) {
            WriteContent(fmt::format("scenes/{}.scene.json", name), fmt::format(R"({{"objects": [
  {{"name": "{}", "components": [{{"type": "SceneProbe", "fields": {{"onSceneReady": "asset:channels/SceneReady"}}}}]}}
]}})",
                                                                                name));
        }
        WriteContent("scenes/Broken.scene.json",
                     R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
        ASSERT_TRUE(E().Boot());

        // The same paths as in the Managers scene above, so the test raises and hears the channels
        // the loader uses.
        loadScene = Asset<game::LoadEventChannelSO>("channels/LoadScene");
        toggle = Asset<game::BoolEventChannelSO>("channels/ToggleLoadingScreen");
        fade = Asset<game::FadeEventChannelSO>("channels/FadeRequest");
        ready = Asset<game::VoidEventChannelSO>("channels/SceneReady");
        loader = E().FindInScenes<game::SceneLoader>();
        ASSERT_NE(loader, nullptr);
        toggle->OnEventRaised.Subscribe(this, &LoaderFixture::HearToggle);
        fade->OnEventRaised.Subscribe(this, &LoaderFixture::HearFade);
        ready->OnEventRaised.Subscribe(this, &LoaderFixture::HearReady);
        SceneProbe::notes = &_notes;
    }
    void TearDown() override {
        // The static outlives this fixture object, as gtest makes a new one for each test.
        // Clearing it first also keeps probes disabled during the teardown from writing notes.
        SceneProbe::notes = nullptr;
        toggle->OnEventRaised.Unsubscribe(this, &LoaderFixture::HearToggle);
        fade->OnEventRaised.Unsubscribe(this, &LoaderFixture::HearFade);
        ready->OnEventRaised.Unsubscribe(this, &LoaderFixture::HearReady);
        EngineFixture::TearDown();
    }

    template <class T>
    T* Asset(const std::string& path) {
        T* asset = E().Assets().Load<T>(path);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A
        // failed load is reported and the null is still returned.
        EXPECT_NE(asset, nullptr) << path;
        return asset;
    }
    game::GameSceneSO* SceneAsset(const std::string& name) {
        return Asset<game::GameSceneSO>("scenes/" + name);
    }

    // Raises a request between frames; the timeline counts frames from here.
    void Request(game::GameSceneSO* scene, bool showLoadingScreen, bool fadeScreen) {
        // Set before the event is raised, so whatever happens inside the call itself is stamped as
        // frame 0.
        origin = E().GetTime().FrameCount();
        loadScene->RaiseEvent(scene, showLoadingScreen, fadeScreen);
        Collect();
    }
    // Runs a complete change to `name` (loading screen and fade) and forgets its timeline.
    void ChangeTo(const std::string& name) {
        Request(SceneAsset(name), true, true);
        // The limit of 600 frames, ten seconds, turns a change that never ends into a failure
        // instead of a hang.
        for (int i = 0; i < 600 && loader->isLoading; ++i) {
            Run(1);
        }
        ASSERT_FALSE(loader->isLoading) << name;
        // One more frame collects what still follows the end of the load, so it does not leak into
        // the next timeline.
        Run(1);
        timeline.clear();
    }
    // Runs frames, adding what each frame changed to the timeline.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            Collect();
        }
    }

    Timeline timeline;
    uint64_t origin = 0;
    game::SceneLoader* loader = nullptr;
    game::LoadEventChannelSO* loadScene = nullptr;
    game::BoolEventChannelSO* toggle = nullptr;
    game::FadeEventChannelSO* fade = nullptr;
    game::VoidEventChannelSO* ready = nullptr;

  private:
    void HearToggle(bool on) { _notes.push_back(on ? "loading screen on" : "loading screen off"); }
    void HearFade(bool fadeIn, float duration, engine::Color colour) {
        // For example "fade out 0.5 alpha 1". Both flag and alpha are noted because they can
        // disagree, and the fade controller goes by the colour.
        _notes.push_back(fmt::format("fade {} {} alpha {}", fadeIn ? "in" : "out", duration, colour.a));
    }
    void HearReady() { _notes.push_back("scene ready"); }

    // Hooks and channels note themselves as they happen; scene membership and progress are
    // sampled after each frame.
    void Collect() {
        for (const char* name : {"A", "B", "Broken"}) {
            const bool loaded = E().Scenes().IsLoaded(name);
            // A name not seen before starts as false, so the first load counts as a change. The
            // map outlives a cleared timeline, and a scene that stays loaded is not reported
            // again.
            bool& was = _loaded[name];
            if (loaded != was) {
                _notes.push_back(fmt::format("{} {}", name, loaded ? "loaded" : "not loaded"));
                was = loaded;
            }
        }
        // Sampled once a frame: several steps within one frame show up as the last value only.
        // Within a frame, these sampled notes come after those of hooks and channels.
        if (loader->sceneLoadProgress != _progress) {
            _progress = loader->sceneLoadProgress;
            _notes.push_back(fmt::format("progress {}", _progress));
        }
        const int frame = static_cast<int>(E().GetTime().FrameCount() - origin);
        for (std::string& note : _notes) {
            timeline.emplace_back(frame, std::move(note));
        }
        // The strings were moved from above, so the list has to be emptied before new notes
        // arrive.
        _notes.clear();
    }

    std::vector<std::string> _notes;
    std::map<std::string, bool> _loaded;
    float _progress = 0.0f;
};

}  // namespace qm::test
