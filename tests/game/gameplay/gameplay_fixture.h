/*
 * Supplies the gameplay tests with a booted engine, a wired GameManager and helpers to move the
 * car and read results. SetUp writes the content files, boots, loads the shared assets and listens
 * to the load channel. A test then adjusts the data asset and calls BuildManager, and the next
 * frame starts the manager, which spawns the car; the car helpers work only from then on. Results
 * come back through the window pointers, the last requested scene name, the mixer volume and the
 * analytics file.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/core/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/register_types.h"
#include "packages/analytics/analytics.h"
#include "packages/analytics/recorded_event.h"
#include "packages/vehicle/vehicle.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// A gameplay scene built in code: a GameManager with its windows, three levels (each with a spawn
// point), six scene entries, a vehicle mixer, a load channel that records requests, and a car
// template: a real vehicle of the vehicle package, its root tagged "Car" as the shipped cars are,
// floating in still air (no gravity, no drag), so that tests move it by placing it and setting its
// body's velocity, which it then keeps.
class GameplayFixture : public EngineFixture {
  protected:
    // Types are registered and all content is written before Boot, so the engine finds both when
    // it starts. Whatever needs a running engine, such as the coins binding, analytics and asset
    // loading, comes after it.
    void SetUp() override {
        EngineFixture::SetUp();
        game::RegisterTypes();
        // A derived fixture can choose another scene by setting sceneName in its constructor,
        // which runs before SetUp.
        WriteBuildList({sceneName});
        WriteContent("scenes/" + sceneName + ".scene.json", R"({"objects": []})");
        // No fields are given, so the data asset keeps its class defaults and a test sets only the
        // selections it cares about.
        WriteContent("assets/data/Data.json", R"({"type": "DataControllerSO", "fields": {}})");
        WriteContent("assets/channels/Load.json", R"({"type": "LoadEventChannelSO"})");
        WriteContent("assets/mixer/Vehicles.json", R"({"type": "AudioMixerGroup"})");
        WriteContent("assets/mixer/VehicleMixer.json", R"({"type": "AudioMixer", "fields": {
            "groups": ["asset:mixer/Vehicles"],
            "exposedParameters": [{"name": "volume", "group": "asset:mixer/Vehicles"}]}})");
        const char* scenes[] = {"ParkingDay",  "ParkingNight",  "SignLearningDay", "SignLearningNight",
                                "FreeModeDay", "FreeModeNight", "MainMenu"};
        for (const char* s : scenes) {
            // Joins the name into the JSON text: for MainMenu the fields become {"sceneName":
            // "MainMenu"}.
            WriteContent(std::string("assets/scenes/") + s + ".json",
                         std::string(R"({"type": "GameSceneSO", "fields": {"sceneName": ")") + s + "\"}}");
        }
        WriteContent("templates/Car.json", R"({"name": "Car", "tag": "Car", "components": [
            {"type": "Rigidbody", "fields": {"mass": 1000, "useGravity": false}},
            {"type": "Vehicle", "fields": {"mass": 1000, "aero": {"drag": 0, "downforce": 0}}},
            {"type": "BoxCollider", "fields": {"size": [1.8, 1.4, 4.2]}}]})");
        ASSERT_TRUE(E().Boot());
        // CoinsManager is used through static functions, so it has to be pointed at this test's
        // preferences and log, and released again in TearDown.
        game::CoinsManager::Bind(&E().Prefs(), &Log());
        // Switched on before any manager exists, so that the record of the level's start is among
        // those Records reads back.
        analytics::Service(E()).SetAnalyticsCollectionEnabled(true);
        scene = E().Scenes().ActiveScene();
        data = E().Assets().Load<game::DataControllerSO>("data/Data");
        load = E().Assets().Load<game::LoadEventChannelSO>("channels/Load");
        mixer = E().Assets().Load<engine::AudioMixer>("mixer/VehicleMixer");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use these
        // three without checking them.
        ASSERT_TRUE(data && load && mixer);
        load->OnLoadingRequested.Subscribe(this, &GameplayFixture::HearLoad);
    }
    // Undoes SetUp in reverse: the listener and the coins binding are removed while the engine,
    // its assets and its preferences still exist.
    void TearDown() override {
        load->OnLoadingRequested.Unsubscribe(this, &GameplayFixture::HearLoad);
        game::CoinsManager::Bind(nullptr, nullptr);
        EngineFixture::TearDown();
    }

    // Keeps only the latest request, so a test that presses several buttons clears it in between.
    // A request without a scene is noted as "(none)" to set it apart from no request. Both flags
    // are checked here, which holds every load in every test to asking for the loading screen and
    // the fade.
    void HearLoad(game::GameSceneSO* s, bool showLoading, bool fade) {
        requested = s ? s->sceneName : "(none)";
        EXPECT_TRUE(showLoading);
        EXPECT_TRUE(fade);
    }

    engine::SceneObject& Make(const std::string& name, engine::SceneObject* parent = nullptr,
                              bool active = true) {
        engine::SceneObject& o = scene->CreateObject(name, parent);
        o.SetActive(active);
        return o;
    }

    // The manager and its scene; nothing runs until the next frame.
    void BuildManager(int levels = 3) {
        // The windows begin hidden, so a test that finds one active knows the manager opened it.
        pause = &Make("Pause", nullptr, false);
        complete = &Make("Complete", nullptr, false);
        failed = &Make("Failed", nullptr, false);
        adPanel = &Make("LoadingAd", nullptr, false);
        // Hidden as well, though the manager shows it for Parking; the tests can then see that it
        // was switched on.
        resetButton = &Make("Reset", nullptr, false).Attach<engine::Button>();
        engine::SceneObject& root = Make("GameManager");
        manager = &root.Attach<game::GameManager>();
        // The references can be filled in after attaching, because the manager's start does not
        // run before the next frame.
        manager->_dataController.Reset(data);
        manager->_pausePanel.Reset(pause);
        manager->_gameCompletePanel.Reset(complete);
        manager->_gameFailedPanel.Reset(failed);
        manager->_loadingAdPanel.Reset(adPanel);
        manager->_resetButton.Reset(resetButton);
        manager->_vehicleAudioMixer.Reset(mixer);
        manager->_loadSceneChannel.Reset(load);
        manager->_mainMenuScene.Reset(E().Assets().Load<game::GameSceneSO>("scenes/MainMenu"));
        // The order is part of the contract with GameManager::SceneEntryIndex: day then night for
        // each mode, so Parking is 0 and 1, SignLearning 2 and 3, FreeMode 4 and 5.
        for (const char* s : {"ParkingDay", "ParkingNight", "SignLearningDay", "SignLearningNight",
                              "FreeModeDay", "FreeModeNight"}) {
            manager->_gameplayScenes.emplace_back(
                E().Assets().Load<game::GameSceneSO>(std::string("scenes/") + s));
        }
        // The only template, so a selected car index above 0 has no entry.
        manager->_carTemplates.emplace_back(E().Assets().Load<engine::ObjectTemplate>("templates/Car"));
        for (int i = 0; i < levels; ++i) {
            // Levels begin inactive, which lets a test see which one the manager switched on.
            engine::SceneObject& level = Make("Level" + std::to_string(i), nullptr, false);
            engine::SceneObject& spawn = Make("Spawn", &level);
            spawn.SetTag("SpawnPoint");
            // Spacing the spawn points 100 m apart lets the car's x tell which level it was
            // spawned for: 0, 100, 200 and so on.
            spawn.GetTransform().SetPosition({100.0f * static_cast<float>(i), 0.0f, 0.0f});
            manager->_levels.emplace_back(&level);
        }
    }

    // The analytics records written so far, each as "name: parameter = value, ...".
    std::vector<std::string> Records() {
        std::vector<std::string> records;
        for (const analytics::RecordedEvent& e :
             analytics::ReadEventFile(analytics::Service(E()).EventsFile()).events) {
            // An event "Level Start" with the parameter Parking of 2 becomes "Level Start: Parking
            // = 2"; further parameters are joined with commas.
            std::string text = e.name + ":";
            for (size_t i = 0; i < e.parameters.size(); ++i) {
                text +=
                    (i ? ", " : " ") + e.parameters[i].name + " = " + std::to_string(e.parameters[i].value);
            }
            records.push_back(text);
        }
        return records;
    }
    // How many records are named `name`.
    int Reports(const std::string& name) {
        int n = 0;
        for (const std::string& r : Records()) {
            // Matches only at the start of the text, and the colon ends the name, so "Level Start"
            // would not count a longer name that begins with the same words.
            n += r.rfind(name + ":", 0) == 0 ? 1 : 0;
        }
        return n;
    }

    // Needs a started manager: the car does not exist before the first frame after BuildManager.
    engine::SceneObject& Car() { return *manager->_currentCar; }
    engine::Rigidbody& CarBody() { return *Car().Find<engine::Rigidbody>(); }
    vehicle::Vehicle& CarVehicle() { return *Car().Find<vehicle::Vehicle>(); }
    float VehicleVolume() {
        // Starts at a value that is neither the muted -80 nor the normal 0, so a volume that was
        // never read fails either check.
        float db = 1.0f;
        mixer->GetFloat("volume", &db);
        return db;
    }
    // A static trigger box `size` metres wide at `position`, carrying T.
    template <class T>
    T& MakeTrigger(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(4.0f)) {
        engine::SceneObject& o = Make(name);
        o.GetTransform().SetPosition(position);
        auto& box = o.Attach<engine::BoxCollider>();
        box.SetSize(size);
        // A trigger reports the overlap without pushing the car back, so the car can rest or drive
        // inside the box.
        box.SetTrigger(true);
        return o.Attach<T>();
    }
    // Leaving out the velocity stops the car. With no gravity and no drag, a given velocity
    // carries it on at the same speed in the following frames.
    void PlaceCar(glm::vec3 position, glm::vec3 velocity = glm::vec3(0.0f)) {
        Car().GetTransform().SetPosition(position);
        CarBody().SetVelocity(velocity);
    }

    // The name of the scene the manager runs in.
    std::string sceneName = "Play";
    // None of these pointers own what they point to. The scene and the three assets are set in
    // SetUp; the windows, the button and the manager stay null until BuildManager.
    engine::Scene* scene = nullptr;
    game::DataControllerSO* data = nullptr;
    game::LoadEventChannelSO* load = nullptr;
    engine::AudioMixer* mixer = nullptr;
    engine::SceneObject* pause = nullptr;
    engine::SceneObject* complete = nullptr;
    engine::SceneObject* failed = nullptr;
    engine::SceneObject* adPanel = nullptr;
    engine::Button* resetButton = nullptr;
    game::GameManager* manager = nullptr;
    std::string requested;
};

}  // namespace qm::test
