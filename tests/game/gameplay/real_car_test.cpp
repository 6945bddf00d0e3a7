/*
 * Drives a simulated vehicle through the same level rules that other tests check with a placed
 * body. StartLevel() picks the mode, lets the manager spawn the car from a template and waits for
 * it to settle; the tests then steer through input axis overrides, which stay in force until they
 * are changed. Zones are created ahead of the moving car so that it reaches them under its own
 * speed. Checks compare the vehicle's state, the helper functions that find the player's car, and
 * the reports left by the manager.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/gameplay/car_access.h"
#include "game/gameplay/traffic_sign_trigger.h"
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
        // The vehicle sits on the root while its collider sits on the child "Body", so finding the
        // car from a collider means going up to the root.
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
        // The box is 2 m thick and centred at y = -1, which puts the surface at y = 0.
        ground.Attach<engine::BoxCollider>().SetSize({2000.0f, 2.0f, 2000.0f});
        camera = &Make("Camera").Attach<vehicle::ChaseCamera>();
    }

    void StartLevel(GameModes mode) {
        data->SelectedGameMode = mode;
        data->CurrentLevel = 0;
        BuildManager();
        // The template has to be replaced after BuildManager() has created the manager and before
        // the first frame, after which the spawned car is expected to exist.
        manager->_carTemplates.at(0).Reset(E().Assets().Load<engine::ObjectTemplate>("templates/RealCar"));
        Frames(1);
        ASSERT_TRUE(manager->_currentCar);
        vehicle = Car().Find<vehicle::Vehicle>();
        ASSERT_NE(vehicle, nullptr);
        Frames(30);  // settled on its springs, with no pedal pressed yet
    }

    // Full throttle from the player for `seconds`.
    void PressThrottle(double seconds) {
        // The override is not released on return, so the throttle stays pressed for the rest of
        // the test.
        E().GetInput().SetAxisOverride("throttle", 1.0f);
        Frames(static_cast<int>(seconds * 60.0));
    }

    // Holds full throttle until the car goes `kmh`, then lets it coast.
    void DriveUpTo(float kmh) {
        E().GetInput().SetAxisOverride("throttle", 1.0f);
        // Gives up after 30 s of frames; the assertion at the end then reports a car that never
        // got to the speed.
        for (int frame = 0; frame < 60 * 30 && vehicle->SpeedKmh() < kmh; ++frame) {
            Frames(1);
        }
        E().GetInput().SetAxisOverride("throttle", 0.0f);
        ASSERT_GE(vehicle->SpeedKmh(), kmh);
    }
    // A trigger zone across the road `ahead` metres in front of the car, `length` metres long.
    template <class T>
    T& ZoneAhead(float ahead, float length) {
        // The trigger is placed by its centre, so half the length is added to keep its near edge
        // `ahead` metres from the car's position. With 6 and 4 the centre lies 8 m ahead and the
        // zone spans 6 to 10 m. The car drives along +z.
        const glm::vec3 at = Car().GetTransform().Position() + glm::vec3(0.0f, 1.0f, ahead + length / 2.0f);
        return MakeTrigger<T>("Zone", at, {12.0f, 4.0f, length});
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
    // A collider with no vehicle at its root gives null, not the player's car.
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
    // Unlike in SignLearning, the engine is off after the start, and pressing the throttle both
    // starts it and moves the car.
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
    // The axis override still asks for full throttle, so a zero here shows that the result's own
    // input has replaced the player's.
    EXPECT_FLOAT_EQ(vehicle->AppliedInput().throttle, 0.0f);
    EXPECT_LT(vehicle->SpeedKmh(), 0.5f);
}

// The sign rules read the car the player drives: the speed it enters a speed-limit zone at, below
// 50 km/h or not.
struct DrivenSpeedCase {
    // The speed at which the throttle is let go. The car coasts to the zone and may enter a little
    // slower, so the values keep some distance from 50.
    float kmh;
    bool followed;
};

class RealCarSpeedLimitTest : public RealCarTest, public ::testing::WithParamInterface<DrivenSpeedCase> {};

TEST_P(RealCarSpeedLimitTest, TheSpeedTheCarIsDrivenAtDecides) {
    StartLevel(GameModes::SignLearning);
    DriveUpTo(GetParam().kmh);
    auto& zone = ZoneAhead<game::TrafficSignTrigger>(6.0f, 4.0f);
    zone._trafficSign = game::TrafficSigns::SpeedLimit;
    // 1.5 s is enough for the slowest case: 25 km/h is about 6.9 m/s, which covers the 6 m to the
    // zone in under a second.
    Frames(90);
    EXPECT_EQ(zone._signFollowed, GetParam().followed);
    // Comparing the whole list also rules out a second result and a report of the opposite kind.
    EXPECT_EQ(Records(), (std::vector<std::string>{"Level Start: SignLearning = 0",
                                                   GetParam().followed ? "Level Complete: SignLearning = 0"
                                                                       : "Level Fail: SignLearning = 0"}));
}

INSTANTIATE_TEST_SUITE_P(Table, RealCarSpeedLimitTest,
                         ::testing::Values(DrivenSpeedCase{25.0f, true}, DrivenSpeedCase{44.0f, true},
                                           DrivenSpeedCase{58.0f, false}));

TEST_F(RealCarTest, AStopZoneCompletesWhenTheCarIsBrakedToAStandstillInsideIt) {
    StartLevel(GameModes::SignLearning);
    DriveUpTo(30.0f);
    // The zone reaches from 4 to 44 m ahead. At 30 km/h, about 8.3 m/s, one second of coasting
    // brings the car inside with plenty of room left to brake.
    auto& zone = ZoneAhead<game::TrafficSignTrigger>(4.0f, 40.0f);
    zone._trafficSign = game::TrafficSigns::Stop;
    Frames(60);  // inside and still rolling
    ASSERT_GT(vehicle->SpeedKmh(), 3.6f);
    EXPECT_FALSE(zone._signFollowed);
    EXPECT_EQ(Reports("Level Complete"), 0);

    E().GetInput().SetAxisOverride("brake", 1.0f);
    // Steps one frame at a time for at most 5 s, so the speed can be checked in each frame that
    // has not yet completed; 3.6 km/h is 1 m/s.
    for (int frame = 0; frame < 300 && !zone._signFollowed; ++frame) {
        Frames(1);
        if (!zone._signFollowed) {
            EXPECT_GE(cars::SpeedKmh(Car()), 3.6f) << "not judged before it is below 1 m/s";
        }
    }
    EXPECT_TRUE(zone._signFollowed);
    EXPECT_LT(vehicle->SpeedKmh(), 3.6f);
    // Standing in the zone for two more seconds must not report the completion again.
    Frames(120);
    EXPECT_EQ(Reports("Level Complete"), 1);
    EXPECT_EQ(Reports("Level Fail"), 0);
}

}  // namespace
}  // namespace qm::test
