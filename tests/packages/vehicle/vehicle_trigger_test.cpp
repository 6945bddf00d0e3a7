/*
 * Drives a car into trigger boxes and checks which enter, stay and exit events a listener
 * receives. The zone is created before the car, and its react callback notes the state of the car
 * at the moment of the event. The callbacks capture test locals by reference, so they may fire
 * only while the test body runs.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace qm::test {
namespace {

using vehicle::Vehicle;

class VehicleTriggerTest : public VehicleFixture {
  protected:
    // Position is the centre of the box and size its full extent: z = 30 with depth 2 spans 29 to
    // 31.
    TriggerListener& Zone(const glm::vec3& position, const glm::vec3& size) {
        engine::SceneObject& o = scene->CreateObject("Zone");
        o.GetTransform().SetLocalPosition(position);
        auto& box = o.Attach<engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(true);
        return o.Attach<TriggerListener>();
    }
};

TEST_F(VehicleTriggerTest, ZoneKnowsTheCarByTheVehicleOnTheRootOfWhatEntered) {
    TriggerListener& zone = Zone({0, 1, 30}, {6, 2, 2});
    Vehicle& car = PlayerCar();
    Vehicle* seen = nullptr;
    float speedOnEntry = 0.0f;
    zone.react = [&](const std::string& hook, engine::Collider& other) {
        if (hook == "Entered") {
            // The collider that enters sits on the Body child, so the Vehicle is looked up from
            // the root.
            seen = other.Owner().Root().Find<Vehicle>();
            speedOnEntry = vehicle::Vehicles(E()).ActivePlayerVehicle()->SpeedKmh();
        }
    };
    // At z = 40 the tail of the 4.1 m body is near 38, clear of the zone's end at 31, so the exit
    // has happened.
    DriveUntil(
        car, {1, 0, 0, 0}, [&] { return car.GetTransform().Position().z > 40.0f; }, 10.0);
    EXPECT_EQ(zone.Count("Entered", "Body"), 1);
    EXPECT_EQ(zone.Count("Exited", "Body"), 1);
    EXPECT_EQ(seen, &car);
    EXPECT_GT(speedOnEntry, 30.0f);
    EXPECT_EQ(zone.Count("Entered"), 1) << "the wheels are rays, not colliders";
}

TEST_F(VehicleTriggerTest, CarStoppedInsideAZoneIsReportedAtEveryStep) {
    TriggerListener& zone = Zone({0, 1, 12}, {6, 2, 12});
    Vehicle& car = PlayerCar();
    int slowSteps = 0;
    zone.react = [&](const std::string& hook, engine::Collider&) {
        if (hook == "Staying" && glm::length(car.GetRigidbody()->Velocity()) < 1.0f) {
            ++slowSteps;
        }
    };
    DriveUntil(
        car, {1, 0, 0, 0}, [&] { return car.GetTransform().Position().z > 6.0f; }, 10.0);
    // The foot brake stops the car and the handbrake then holds it, since a held foot brake would
    // reverse it.
    DriveUntil(
        car, {0, 1, 0, 0}, [&] { return car.SpeedKmh() < 0.5f; }, 5.0);
    ASSERT_EQ(zone.Count("Entered"), 1);
    const int staying = zone.Count("Staying");
    DriveUntil(
        car, {0, 0, 0, 1}, [] { return false; }, 2.0);
    // Two seconds are 120 frames with one report each.
    EXPECT_EQ(zone.Count("Staying"), staying + 120) << "a standing car is still inside at every step";
    // Can exceed 120, because the last steps of braking below 1 m/s count too.
    EXPECT_GE(slowSteps, 120);
    EXPECT_EQ(zone.Count("Exited"), 0);
}

}  // namespace
}  // namespace qm::test
