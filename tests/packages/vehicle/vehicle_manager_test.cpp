/*
 * Checks how the manager spawns player and display cars, tracks the live and active ones, loads
 * the demo list, and picks the control scheme and the player's input. Most tests call the spawn
 * functions directly instead of PlayerCar, so a car can be examined before a frame has moved it.
 * Content and preferences are written before the manager is first asked for them.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "packages/vehicle/demo_vehicles_so.h"
#include "tests/packages/vehicle/vehicle_fixture.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

using vehicle::ControlScheme;
using vehicle::DriveAxis;
using vehicle::Vehicle;

class VehicleManagerTest : public VehicleFixture {};

TEST_F(VehicleManagerTest, PlayerCarIsTheActivePlayerVehicleAtItsSpawnPoint) {
    // A quarter turn about y takes the car's forward from +z to +x.
    const glm::quat facing = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Vehicle* car = Manager().SpawnPlayerVehicle(*carTemplate, {10, 0, 5}, facing);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(Manager().ActivePlayerVehicle(), car);
    EXPECT_TRUE(car->IsPlayerVehicle());
    EXPECT_TRUE(car->IsControllable());
    EXPECT_EQ(car->Owner().Tag(), "Car");
    // Exact equality holds because no frame has run since the spawn, so the springs have not moved
    // the car yet.
    EXPECT_EQ(car->GetTransform().Position(), glm::vec3(10, 0, 5));
    ASSERT_NE(car->GetRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(car->GetRigidbody()->Mass(), 1200.0f);

    E().GetInput().SetAxisOverride("throttle", 1.0f);
    Frames(90);
    EXPECT_GT(car->GetTransform().Position().x, 11.0f) << "drives along its own forward, here +x";

    car->Owner().Destroy();
    // The manager is asked after one frame, by which time it must have dropped its pointer to the
    // destroyed car.
    Frames(1);
    EXPECT_EQ(Manager().ActivePlayerVehicle(), nullptr);
}

TEST_F(VehicleManagerTest, DisplayCarStandsStillWithItsEngineRunningAndIgnoresThePlayer) {
    // Spawned half a metre above the ground: a car under physics would drop, so the unchanged
    // position below shows that the kinematic body holds it.
    Vehicle* shown = Manager().SpawnDisplayVehicle(*carTemplate, {0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(shown, nullptr);
    Vehicle* player = Manager().SpawnPlayerVehicle(*carTemplate, {10, 0, 0}, glm::quat(1, 0, 0, 0));
    E().GetInput().SetAxisOverride("throttle", 1.0f);
    Frames(120);
    EXPECT_FALSE(shown->IsControllable());
    EXPECT_FALSE(shown->IsPlayerVehicle());
    EXPECT_TRUE(shown->EngineOn());
    EXPECT_TRUE(shown->GetRigidbody()->IsKinematic());
    EXPECT_EQ(shown->GetTransform().Position(), glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(Manager().ActivePlayerVehicle(), player);
    EXPECT_GT(player->SpeedKmh(), 10.0f);
    shown->Owner().SetActive(false);
    // No frame runs in between, so a switched-off car has to leave the list at once.
    EXPECT_EQ(Manager().LiveVehicles(), (std::vector<Vehicle*>{player}));
}

TEST_F(VehicleManagerTest, TemplateWithoutAVehicleMakesNoCar) {
    WriteContent("templates/Crate.json", R"({"name": "Crate", "components": [{"type": "BoxCollider"}]})");
    auto* crate = E().Assets().Load<engine::ObjectTemplate>("templates/Crate");
    ASSERT_NE(crate, nullptr);
    // The null result goes with a logged error that names the template, and a frame later no Crate
    // object is left in the scene.
    EXPECT_EQ(Manager().SpawnPlayerVehicle(*crate, {}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(Log().Contains("templates/Crate: a car template needs a Vehicle on its root"));
    Frames(1);
    EXPECT_EQ(E().FindByPath("//Crate"), nullptr);
    EXPECT_EQ(Manager().ActivePlayerVehicle(), nullptr);
}

TEST_F(VehicleManagerTest, DemoVehicleListIsAnAssetOfTemplates) {
    WriteContent("templates/OtherCar.json", kTestCarTemplate);
    WriteContent("assets/vehicles/DemoVehicles.json", R"({"type": "DemoVehiclesSO", "fields": {
      "vehicles": ["asset:templates/TestCar", "asset:templates/OtherCar"]}})");
    vehicle::DemoVehiclesSO* list = Manager().DemoVehicles();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->vehicles.size(), 2u);
    // The list keeps the order of the file, so index 1 is the second path.
    EXPECT_EQ(list->vehicles[1]->AssetPath(), "templates/OtherCar");
    for (const auto& templ : list->vehicles) {
        EXPECT_NE(Manager().SpawnDisplayVehicle(*templ, {}, glm::quat(1, 0, 0, 0)), nullptr);
    }
    EXPECT_EQ(Manager().LiveVehicles().size(), 2u);
}

TEST_F(VehicleManagerTest, MissingDemoVehicleListIsReportedOnce) {
    EXPECT_EQ(Manager().DemoVehicles(), nullptr);
    // The second call also returns null but must add no second log line, as the count below
    // checks.
    EXPECT_EQ(Manager().DemoVehicles(), nullptr);
    EXPECT_EQ(Log().Count("no demo-vehicle list at vehicles/DemoVehicles"), 1);
}

struct SchemeCase {
    // Written as text and converted with std::stoi before it is stored as an integer.
    const char* stored;  // null: no key
    ControlScheme expected;
};

class StoredControlScheme : public VehicleManagerTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(StoredControlScheme, ComesFromThePreferences) {
    // A null case leaves the preference unset and so tests the default, Buttons.
    if (GetParam().stored) {
        E().Prefs().SetInt("MobileController", std::stoi(GetParam().stored));
    }
    EXPECT_EQ(Manager().Scheme(), GetParam().expected);
}

// 0 alone selects the steering wheel; an unknown number such as 7 falls back to Buttons, the same
// as no key.
INSTANTIATE_TEST_SUITE_P(Keys, StoredControlScheme,
                         ::testing::Values(SchemeCase{nullptr, ControlScheme::Buttons},
                                           SchemeCase{"0", ControlScheme::SteeringWheel},
                                           SchemeCase{"1", ControlScheme::Buttons},
                                           SchemeCase{"7", ControlScheme::Buttons}));

TEST_F(VehicleManagerTest, SettingTheSchemeTakesOnlyKnownValues) {
    // Starts from the scheme that is not the default, so that a 2 falling back to Buttons instead
    // of being ignored would be noticed.
    Manager().SetMobileController(0);
    EXPECT_EQ(Manager().Scheme(), ControlScheme::SteeringWheel);
    Manager().SetMobileController(2);
    EXPECT_EQ(Manager().Scheme(), ControlScheme::SteeringWheel);
    Manager().SetMobileController(1);
    EXPECT_EQ(Manager().Scheme(), ControlScheme::Buttons);
}

TEST_F(VehicleManagerTest, PlayerInputJoinsTheDevicesAndTheOnScreenControls) {
    // Their addresses identify the on-screen controls to the manager; the values are not used.
    // Each control sets and clears its own entry.
    int pedal = 0;
    int left = 0;
    int right = 0;
    engine::Input& device = E().GetInput();
    device.SetAxisOverride("steer", 0.3f);
    device.SetAxisOverride("brake", 0.4f);
    Manager().SetOnScreenInput(&pedal, DriveAxis::Throttle, 1.0f);
    Manager().SetOnScreenInput(&left, DriveAxis::Steer, -1.0f);
    // Throttle comes from the pedal and brake from the device. For steer the on-screen -1 wins
    // over the stick's 0.3; adding them would give -0.7.
    EXPECT_EQ(Manager().PlayerInput(), (vehicle::VehicleInput{1.0f, 0.4f, -1.0f, 0.0f}));
    Manager().SetOnScreenInput(&right, DriveAxis::Steer, 1.0f);
    // -1 and 1 on screen sum to 0, which leaves the axis to the device.
    EXPECT_EQ(Manager().PlayerInput(), (vehicle::VehicleInput{1.0f, 0.4f, 0.3f, 0.0f}))
        << "both steering buttons cancel out; the stick remains";
    Manager().ClearOnScreenInput(&pedal);
    Manager().ClearOnScreenInput(&left);
    Manager().ClearOnScreenInput(&right);
    // With the on-screen entries cleared, the throttle falls to 0 and the device values remain.
    EXPECT_EQ(Manager().PlayerInput(), (vehicle::VehicleInput{0.0f, 0.4f, 0.3f, 0.0f}));
}

}  // namespace
}  // namespace qm::test
