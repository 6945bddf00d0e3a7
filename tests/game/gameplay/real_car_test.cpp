#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/gameplay/car_access.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace qm::test {
namespace {

namespace cars = game::cars;
using game::GameModes;

// The manager's scene on flat ground, with a car template that is a real vehicle (not tagged) and a
// chase camera.
class RealCarTest : public GameplayFixture {
  protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        WriteContent("templates/RealCar.json", R"({"name": "RealCar", "components": [
            {"type": "Vehicle", "fields": {"mass": 1200, "wheels": [
              {"position": [-0.75, 0.3, 1.3], "steered": true, "driven": true},
              {"position": [0.75, 0.3, 1.3], "steered": true, "driven": true},
              {"position": [-0.75, 0.3, -1.3], "handbrake": true},
              {"position": [0.75, 0.3, -1.3], "handbrake": true}]}}],
          "children": [{"name": "Body", "transform": {"position": [0, 0.85, 0]},
            "components": [{"type": "BoxCollider", "fields": {"size": [1.7, 0.7, 4.1]}}]}]})");
        engine::SceneObject& ground = Make("Ground");
        ground.GetTransform().SetPosition({0.0f, -1.0f, 0.0f});
        ground.Attach<engine::BoxCollider>().SetSize({2000.0f, 2.0f, 2000.0f});
        camera = &Make("Camera").Attach<vehicle::ChaseCamera>();
    }

    void StartLevel(GameModes mode) {
        data->SelectedGameMode = mode;
        data->CurrentLevel = 0;
        BuildManager();
        manager->_carTemplates.at(0).Reset(E().Assets().Load<engine::ObjectTemplate>("templates/RealCar"));
        Frames(1);
        ASSERT_TRUE(manager->_currentCar);
        vehicle = Car().Find<vehicle::Vehicle>();
        ASSERT_NE(vehicle, nullptr);
        Frames(30);  // settled on its springs, with no pedal pressed yet
    }

    // Full throttle from the player for `seconds`.
    void PressThrottle(double seconds) {
        E().GetInput().SetAxisOverride("throttle", 1.0f);
        Frames(static_cast<int>(seconds * 60.0));
    }

    vehicle::ChaseCamera* camera = nullptr;
    vehicle::Vehicle* vehicle = nullptr;
};

TEST_F(RealCarTest, TheSpawnedCarIsTheActivePlayerVehicleAndItsColliderLeadsToIt) {
    StartLevel(GameModes::SignLearning);
    EXPECT_EQ(vehicle::Vehicles(E()).ActivePlayerVehicle(), vehicle);
    EXPECT_EQ(cars::ActivePlayer(E()), &Car());
    EXPECT_TRUE(vehicle->IsControllable());
    const auto* body = Car().Find("Body")->Find<engine::BoxCollider>();
    EXPECT_EQ(cars::VehicleAtRoot(*body), &Car());
    const auto& wall = Make("Wall").Attach<engine::BoxCollider>();
    EXPECT_EQ(cars::VehicleAtRoot(wall), nullptr);
}

TEST_F(RealCarTest, ThePlayerDrivesItAndTheSpeedIsTheVehicles) {
    StartLevel(GameModes::SignLearning);
    EXPECT_TRUE(vehicle->EngineOn());
    PressThrottle(2.0);
    EXPECT_GT(cars::SpeedKmh(Car()), 10.0f);
    EXPECT_FLOAT_EQ(cars::SpeedKmh(Car()), vehicle->SpeedKmh());
    EXPECT_GT(Car().GetTransform().Position().z, 2.0f);
}

TEST_F(RealCarTest, InParkingTheEngineStartsOffAndTheThrottleStartsIt) {
    StartLevel(GameModes::Parking);
    EXPECT_FALSE(vehicle->EngineOn());
    PressThrottle(3.0);
    EXPECT_TRUE(vehicle->EngineOn());
    EXPECT_GT(vehicle->SpeedKmh(), 5.0f);
}

TEST_F(RealCarTest, AResultHoldsTheCarWithTheHandbrakeForGoodAndShowsTheBackView) {
    StartLevel(GameModes::SignLearning);
    PressThrottle(2.0);
    ASSERT_GT(vehicle->SpeedKmh(), 10.0f);
    ASSERT_FALSE(camera->BackView());
    manager->LevelComplete();
    EXPECT_TRUE(camera->BackView());
    // The player keeps the throttle pressed; the override outlasts the result window.
    Frames(6 * 60);
    EXPECT_TRUE(complete->ActiveFlag());
    EXPECT_TRUE(vehicle->HasInputOverride());
    EXPECT_FLOAT_EQ(vehicle->AppliedInput().handbrake, 1.0f);
    EXPECT_FLOAT_EQ(vehicle->AppliedInput().throttle, 0.0f);
    EXPECT_LT(vehicle->SpeedKmh(), 0.5f);
}

}  // namespace
}  // namespace qm::test
