/*
 * Prepares the ground for tests of front-end windows: it writes the data, channel and scene assets
 * as JSON, loads them, and offers helpers that put windows and objects on a canvas. SetUp
 * subscribes the fixture to the load, rewarded and banner channels, so what a window raises ends
 * up in plain counters and strings that a test can read back. TearDown undoes this in the opposite
 * direction, before the engine goes away.
 */
#pragma once

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/platform/preferences.h"
#include "engine/ui/canvas_group.h"
#include "game/boot/game_scene_so.h"
#include "game/core/coins_manager.h"
#include "game/core/data_controller_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/void_event_channel_so.h"
#include "game/register_types.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {

// Front-end windows built in code on one canvas, with the shared data asset, the rewarded-ad
// channels and a load channel that records the scene asked for.
class MenusFixture : public UiFixture {
  protected:
    void SetUp() override {
        // The asset JSON below names game types, so they have to be registered before the Load
        // calls build them.
        game::RegisterTypes();
        UiFixture::SetUp();
        WriteContent("assets/data/Data.json", R"({"type": "DataControllerSO", "fields": {}})");
        WriteContent("assets/channels/Load.json", R"({"type": "LoadEventChannelSO"})");
        for (const char* c : {"Rewarded", "Complete", "Banner"}) {
            WriteContent(std::string("assets/channels/") + c + ".json", R"({"type": "VoidEventChannelSO"})");
        }
        for (const char* s : {"ParkingDay", "ParkingNight", "SignLearningDay", "SignLearningNight",
                              "FreeModeDay", "FreeModeNight"}) {
            // For "ParkingDay" this writes assets/scenes/ParkingDay.json with the same word as
            // sceneName, so Scene("ParkingDay") finds it and HearLoad records "ParkingDay".
            WriteContent(std::string("assets/scenes/") + s + ".json",
                         std::string(R"({"type": "GameSceneSO", "fields": {"sceneName": ")") + s + "\"}}");
        }
        game::CoinsManager::Bind(&E().Prefs(), &Log());
        data = E().Assets().Load<game::DataControllerSO>("data/Data");
        load = E().Assets().Load<game::LoadEventChannelSO>("channels/Load");
        rewarded = E().Assets().Load<game::VoidEventChannelSO>("channels/Rewarded");
        complete = E().Assets().Load<game::VoidEventChannelSO>("channels/Complete");
        banner = E().Assets().Load<game::VoidEventChannelSO>("channels/Banner");
        // Stops SetUp before the subscriptions below dereference these pointers.
        ASSERT_TRUE(data && load && rewarded && complete && banner);
        load->OnLoadingRequested.Subscribe(this, &MenusFixture::HearLoad);
        rewarded->OnEventRaised.Subscribe(this, &MenusFixture::HearRewarded);
        banner->OnEventRaised.Subscribe(this, &MenusFixture::HearBanner);
        canvas = &MakeCanvas();
    }
    void TearDown() override {
        load->OnLoadingRequested.Unsubscribe(this, &MenusFixture::HearLoad);
        rewarded->OnEventRaised.Unsubscribe(this, &MenusFixture::HearRewarded);
        banner->OnEventRaised.Unsubscribe(this, &MenusFixture::HearBanner);
        // The coins manager holds this engine's preferences and log, so it is unbound while they
        // still exist.
        game::CoinsManager::Bind(nullptr, nullptr);
        UiFixture::TearDown();
    }

    game::GameSceneSO* Scene(const std::string& name) {
        return E().Assets().Load<game::GameSceneSO>("scenes/" + name);
    }

    // A full-screen window with its canvas group, inactive unless `active`.
    template <class T>
    T& MakeWindow(const std::string& name, bool active = false) {
        engine::SceneObject& o =
            MakeRect(*canvas, name, RectSpec{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {0.0f, 0.0f}})
                .Owner();
        // Switched off before T is attached, so a test can set the window's fields before it
        // becomes active.
        o.SetActive(active);
        o.Attach<engine::CanvasGroup>();
        return o.Attach<T>();
    }
    engine::SceneObject& MakeObject(const std::string& name, engine::SceneObject* parent = nullptr,
                                    bool active = true) {
        // Without a parent the object is made directly in the scene, outside the canvas.
        engine::SceneObject& o = parent ? MakeRect(*parent, name).Owner() : scene->CreateObject(name);
        o.SetActive(active);
        return o;
    }

    void HearLoad(game::GameSceneSO* s, bool showLoading, bool fade) {
        // A request without a scene reads "(none)", while an empty string means that nothing was
        // requested.
        requested = s ? s->sceneName : "(none)";
        // True only if both flags came in true; like the name, it keeps the last request, while
        // loads counts them all.
        requestFlags = showLoading && fade;
        ++loads;
    }
    void HearRewarded() { ++rewardedRequests; }
    void HearBanner() { ++bannerRequests; }

    engine::SceneObject* canvas = nullptr;
    game::DataControllerSO* data = nullptr;
    game::LoadEventChannelSO* load = nullptr;
    game::VoidEventChannelSO* rewarded = nullptr;
    game::VoidEventChannelSO* complete = nullptr;
    game::VoidEventChannelSO* banner = nullptr;
    std::string requested;
    bool requestFlags = false;
    int loads = 0;
    int rewardedRequests = 0;
    int bannerRequests = 0;
};

}  // namespace qm::test
