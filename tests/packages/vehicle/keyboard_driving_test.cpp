#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/key.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace qm::test {
namespace {

using engine::Key;
using vehicle::Vehicle;

// The player's car driven from the keyboard, as a newcomer drives it.
class KeyboardDrivingTest : public VehicleFixture {
  protected:
    void Hold(Key key, bool down) { E().GetInput().FeedKey(key, down); }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }
    // Holds Up until the car goes `kmh`, then lets go.
    void RunUpTo(Vehicle& car, float kmh) {
        Hold(Key::Up, true);
        for (int f = 0; f < 60 * 20 && car.SpeedKmh() < kmh; ++f) {
            Frames(1);
        }
        Hold(Key::Up, false);
        ASSERT_GE(car.SpeedKmh(), kmh);
    }
    // Metres the car drifts sideways while a steering key is held `seconds` at 20 km/h and for the
    // 2 s of coasting after.
    float SidewaysAfterSteering(double seconds) {
        Vehicle& car = PlayerCar();
        RunUpTo(car, 20.0f);
        const float from = car.GetTransform().Position().x;
        Hold(Key::Right, true);
        Seconds(seconds);
        Hold(Key::Right, false);
        Seconds(2.0);
        return car.GetTransform().Position().x - from;
    }
};

// A 0.3 s tap nudges the car (it moved 2.4 m sideways when keys steered all or nothing); a held
// key turns it well round.
TEST_F(KeyboardDrivingTest, ATapNudgesAndAHoldTurns) {
    const float tap = SidewaysAfterSteering(0.3);
    EXPECT_GT(tap, 0.3f);
    EXPECT_LT(tap, 1.0f);
    Frames(1);
    E().Scenes().ActiveScene()->Find("TestCar")->Destroy();
    Frames(1);
    EXPECT_GT(SidewaysAfterSteering(1.5), 4.0f * tap);
}

// The steer from a held key grows to full lock and falls back once it is let go, faster than it
// grew; at speed it grows more slowly.
TEST_F(KeyboardDrivingTest, KeySteerRampsInAtASpeedSensitiveRateAndBackOut) {
    Vehicle& car = PlayerCar();
    Hold(Key::Left, true);
    Seconds(0.4);
    const float standing = car.AppliedInput().steer;
    EXPECT_LT(standing, -0.35f);
    EXPECT_GT(standing, -0.65f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(car.AppliedInput().steer, -1.0f);
    Hold(Key::Left, false);
    Seconds(0.35);
    EXPECT_FLOAT_EQ(car.AppliedInput().steer, 0.0f);

    RunUpTo(car, 60.0f);
    Hold(Key::Up, true);
    Hold(Key::Left, true);
    Seconds(0.4);
    EXPECT_GT(car.AppliedInput().steer, standing + 0.1f) << "slower at speed";
    Hold(Key::Left, false);
    Hold(Key::Up, false);
}

TEST_F(KeyboardDrivingTest, ReverseTopsOutAtAboutTwentyKmh) {
    Vehicle& car = PlayerCar();
    Hold(Key::Down, true);
    float top = 0.0f;
    for (int f = 0; f < 60 * 12; ++f) {
        Frames(1);
        top = std::max(top, car.SpeedKmh());
    }
    EXPECT_EQ(car.Gear(), -1);
    EXPECT_GT(top, 17.0f);
    EXPECT_LT(top, 21.0f);
}

// Let go at 20 km/h on level ground, the car rolls on for several seconds, as a real one does.
TEST_F(KeyboardDrivingTest, ACarLetGoAtTwentyRollsOnForSeconds) {
    Vehicle& car = PlayerCar();
    RunUpTo(car, 20.0f);
    int frames = 0;
    for (; frames < 60 * 30 && car.SpeedKmh() > 0.5f; ++frames) {
        Frames(1);
    }
    EXPECT_GT(frames / 60.0, 5.0);
    EXPECT_LT(frames / 60.0, 12.0);
}

// A level starts its car with the engine off while the player may already hold a pedal (through a
// restart or a reload): either pedal then starts it and the car moves the way the pedal asks.
struct HeldPedalCase {
    Key key;
    float direction;
};

class HeldPedalTest : public KeyboardDrivingTest, public ::testing::WithParamInterface<HeldPedalCase> {};

TEST_P(HeldPedalTest, APedalHeldBeforeTheCarAppearsDrivesIt) {
    Hold(GetParam().key, true);
    vehicle::Vehicle* car = Manager().SpawnPlayerVehicle(*carTemplate, {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(car, nullptr);
    car->SetEngineOn(false);
    Seconds(3.0);
    EXPECT_TRUE(car->EngineOn());
    EXPECT_GT(car->ForwardSpeed() * GetParam().direction, 1.0f);
    Hold(GetParam().key, false);
}

INSTANTIATE_TEST_SUITE_P(BothPedals, HeldPedalTest,
                         ::testing::Values(HeldPedalCase{Key::Up, 1.0f}, HeldPedalCase{Key::Down, -1.0f}));

}  // namespace
}  // namespace qm::test
