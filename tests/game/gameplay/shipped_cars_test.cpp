#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/runtime/engine.h"
#include "packages/vehicle/demo_vehicles_so.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_engine_sound.h"
#include "packages/vehicle/vehicle_manager.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

class ShippedCarsTest : public EngineFixture {
  protected:
    ShippedCarsTest() { UseGameContent(); }
};

// The showroom's list: the day cars in the order of the gameplay scenes' car lists (so a car's
// place in it is its SelectedCarIndex); each makes a display car whose engine idles quietly.
TEST_F(ShippedCarsTest, TheDemoVehicleListHoldsTheDayCarsEachADisplayCarWithItsEngineIdling) {
    ASSERT_TRUE(E().Boot());
    const vehicle::DemoVehiclesSO* list = vehicle::Vehicles(E()).DemoVehicles();
    ASSERT_NE(list, nullptr);
    const char* names[] = {"templates/CarCompact", "templates/CarSedan", "templates/CarPickup",
                           "templates/CarRoadster"};
    ASSERT_EQ(list->vehicles.size(), std::size(names));
    for (size_t i = 0; i < list->vehicles.size(); ++i) {
        const engine::ObjectTemplate* templ = list->vehicles.at(i).Get();
        ASSERT_NE(templ, nullptr);
        EXPECT_EQ(templ->AssetPath(), names[i]);
        vehicle::Vehicle* display = vehicle::Vehicles(E()).SpawnDisplayVehicle(
            *templ, glm::vec3(10.0f * static_cast<float>(i), 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
        ASSERT_NE(display, nullptr) << names[i];
        Frames(2);
        const auto* source = display->Owner().Find("EngineSound")->Find<engine::AudioSource>();
        EXPECT_TRUE(source->IsPlaying()) << names[i];
        EXPECT_LE(source->Volume(), 0.5f) << names[i];
        display->Owner().Destroy();
        Frames(1);
    }
    EXPECT_FALSE(Log().Contains("no demo-vehicle list"));
}

// Every car, by day and by night, carries its engine note: a looping source on the vehicles' group
// of the game's mixer that starts with the engine at its idle pitch.
TEST_F(ShippedCarsTest, EveryCarCarriesItsEngineNoteOnTheVehiclesGroup) {
    ASSERT_TRUE(E().Boot());
    const auto* vehicles = E().Assets().Load<engine::AudioMixerGroup>("audio/mixer/Vehicles");
    ASSERT_NE(vehicles, nullptr);
    for (const char* name : {"CarCompact", "CarSedan", "CarPickup", "CarRoadster", "CarCompactNight",
                             "CarSedanNight", "CarPickupNight", "CarRoadsterNight"}) {
        const auto* templ = E().Assets().Load<engine::ObjectTemplate>(std::string("templates/") + name);
        ASSERT_NE(templ, nullptr) << name;
        vehicle::Vehicle* car =
            vehicle::Vehicles(E()).SpawnPlayerVehicle(*templ, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        ASSERT_NE(car, nullptr) << name;
        car->SetEngineOn(true);
        Frames(2);
        const engine::SceneObject* holder = car->Owner().Find("EngineSound");
        ASSERT_NE(holder, nullptr) << name;
        const auto* source = holder->Find<engine::AudioSource>();
        const auto* sound = holder->Find<vehicle::VehicleEngineSound>();
        ASSERT_TRUE(source && sound) << name;
        EXPECT_TRUE(source->IsPlaying()) << name;
        EXPECT_TRUE(source->Loop()) << name;
        EXPECT_EQ(source->OutputAudioMixerGroup(), vehicles) << name;
        EXPECT_EQ(sound->mixerGroup.Get(), vehicles) << name;
        EXPECT_NEAR(source->Pitch(), sound->idlePitch, 0.05f) << name;
        car->Owner().Destroy();
        Frames(1);
    }
}

// The engine loop repeats without a click: across the join from its last sample back to its first
// the wave bends no more sharply than anywhere inside it.
TEST_F(ShippedCarsTest, TheEngineLoopJoinsSeamlessly) {
    ASSERT_TRUE(E().Boot());
    const auto* clip = E().Assets().Load<engine::AudioClip>("audio/clips/EngineHum");
    ASSERT_NE(clip, nullptr);
    const std::vector<int16_t>& s = clip->Pcm().samples;
    ASSERT_GT(s.size(), 1000u);
    const auto bend = [](int before, int at, int after) { return std::abs(after - 2 * at + before); };
    int sharpest = 0;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        sharpest = std::max(sharpest, bend(s[i - 1], s[i], s[i + 1]));
    }
    EXPECT_LE(bend(s[s.size() - 2], s.back(), s.front()), sharpest);
    EXPECT_LE(bend(s.back(), s.front(), s[1]), sharpest);
}

}  // namespace
}  // namespace qm::test
