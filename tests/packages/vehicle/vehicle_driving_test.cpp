/*
 * Drives simulated cars through settling, acceleration, braking, steering, engine, reversing and
 * reset manoeuvres and checks the resulting motion against numeric bounds. PlayerCar spawns a car
 * and lets it settle for 60 frames; DriveUntil then sets an input override and steps frames until
 * its predicate holds or the time runs out. A predicate that returns false simply drives for the
 * full time. The override stays set when DriveUntil returns, so a later phase begins with the
 * input, speed and steer the previous one left.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace qm::test {
namespace {

using vehicle::Vehicle;
using vehicle::VehicleInput;

// The values are throttle, brake, steer and handbrake, in that order; negative steer is to the
// left.
constexpr VehicleInput kFullThrottle{1, 0, 0, 0};
constexpr VehicleInput kFullBrake{0, 1, 0, 0};
constexpr VehicleInput kHandbrake{0, 0, 0, 1};
constexpr VehicleInput kRest{0, 0, 0, 0};

class VehicleDrivingTest : public VehicleFixture {
  protected:
    // Brings the car up to `kmh` under full throttle; the simulated seconds it took.
    double RunUpTo(Vehicle& car, float kmh) {
        // Time counts from the car's present speed in steps of 1/60 s, and 20 comes back if the
        // speed is not reached. Full throttle is still applied afterwards.
        return DriveUntil(
            car, kFullThrottle, [&] { return car.SpeedKmh() >= kmh; }, 20.0);
    }
    float Z(const Vehicle& car) const { return car.GetTransform().Position().z; }
};

TEST_F(VehicleDrivingTest, SettlesOnItsSpringsWithEveryWheelOnTheGround) {
    Vehicle& car = PlayerCar();
    for (size_t w = 0; w < car.WheelCount(); ++w) {
        EXPECT_TRUE(car.WheelOnGround(w)) << w;
        // 1 200 kg on four 36 000 N/m springs: 8 cm each.
        EXPECT_NEAR(car.WheelCompression(w), 1200.0f * 9.81f / 4.0f / 36000.0f, 0.01f) << w;
    }
    EXPECT_LT(car.SpeedKmh(), 0.1f);
    EXPECT_EQ(car.Gear(), 1);
    EXPECT_TRUE(car.EngineOn());
}

TEST_F(VehicleDrivingTest, WheelVisualFollowsItsWheelAndKeepsItsAuthoredOrientation) {
    Vehicle& car = PlayerCar();
    const engine::SceneObject& visual = *car.Wheels()[0].visual;
    // The loaded spring is shorter: the wheel sits higher in the car by the spring's compression.
    const glm::vec3 sagged = car.GetTransform().ToWorld({-0.75f, 0.3f + car.WheelCompression(0), 1.3f});
    // The template places this visual at y = 0.22, while the loaded wheel sits at about 0.3 + 0.08
    // = 0.38, so a match within 1 cm means the car has moved it.
    EXPECT_LT(glm::length(visual.GetTransform().Position() - sagged), 0.01f);
    // The authored 90 degrees about z lay the visual's y axis along -x, the car's left, hence the
    // comparison with -Right().
    auto axle = [&] { return visual.GetTransform().Rotation() * glm::vec3(0, 1, 0); };
    EXPECT_GT(glm::dot(axle(), -car.GetTransform().Right()), 0.999f) << "still on its side";

    DriveUntil(
        car, {0.5f, 0, 0, 0}, [] { return false; }, 0.5);
    EXPECT_GT(glm::dot(axle(), -car.GetTransform().Right()), 0.999f)
        << "rolling turns it about its axle only";
    const glm::quat rolled = visual.GetTransform().LocalRotation();
    DriveUntil(
        car, {0.5f, 0, 0, 0}, [] { return false; }, 0.1);
    // For unit quaternions |dot| is the cosine of half the angle between them, and q and -q are
    // the same rotation, hence abs. Below 0.999 means a turn of more than about 5 degrees. The
    // local rotation leaves out the car's own movement.
    EXPECT_LT(std::abs(glm::dot(rolled, visual.GetTransform().LocalRotation())), 0.999f)
        << "and it does roll";

    DriveUntil(
        car, {0, 0, 1, 0}, [] { return false; }, 1.0);
    // Right() turns with the body, so this is the wheel's angle to the car, not to the world. acos
    // gives no sign, which suits a steer to the right, where SteerAngle() is positive.
    const float steered = glm::degrees(std::acos(glm::dot(axle(), -car.GetTransform().Right())));
    EXPECT_NEAR(steered, car.SteerAngle(), 1.0f) << "steered with the wheel";
}

TEST_F(VehicleDrivingTest, AcceleratesToFiftyInAboutThreeAndAHalfSecondsAndChangesUp) {
    Vehicle& car = PlayerCar();
    const double seconds = RunUpTo(car, 50.0f);
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 4.5);
    // Reaching 50 km/h (13.9 m/s) in 3.5 s at a steady rate covers about 24 m, well past this
    // bound.
    EXPECT_GT(Z(car), 15.0f) << "forward is +z";
    EXPECT_NEAR(car.GetTransform().Position().x, 0.0f, 0.2f) << "straight ahead";
    EXPECT_NEAR(car.SpeedKmh(), glm::length(car.GetRigidbody()->Velocity()) * 3.6f, 1e-3f);
    EXPECT_NEAR(car.ForwardSpeed() * 3.6f, car.SpeedKmh(), 0.5f);
    // The car already does 50 km/h here, so this is the time from 50 to 100, not from rest.
    const double toHundred = RunUpTo(car, 100.0f);
    EXPECT_GT(toHundred, 6.0);
    EXPECT_LT(toHundred, 12.0);
    EXPECT_GE(car.Gear(), 3);
    EXPECT_LT(car.EngineRpm(), car.engine.maxRpm);
}

// One way of stopping from 50 km/h, with a time limit and a distance window. By v²/2d with v =
// 13.9 m/s, 8 to 15 m is a mean deceleration of about 12 down to 6.4 m/s².
struct StopCase {
    const char* name;
    VehicleInput input;
    double maxSeconds;
    float minMetres;
    float maxMetres;
};

class VehicleStops : public VehicleDrivingTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(VehicleStops, FromFiftyWithinTheExpectedDistance) {
    const StopCase& c = GetParam();
    Vehicle& car = PlayerCar();
    RunUpTo(car, 50.0f);
    const float from = Z(car);
    const double seconds = DriveUntil(
        car, c.input, [&] { return car.SpeedKmh() < 0.5f; }, 10.0);
    const float metres = Z(car) - from;
    EXPECT_LT(seconds, c.maxSeconds) << c.name;
    EXPECT_GT(metres, c.minMetres) << c.name;
    EXPECT_LT(metres, c.maxMetres) << c.name;
    EXPECT_NEAR(car.GetTransform().Position().x, 0.0f, 0.5f) << c.name << " stays in its lane";
    // Held, it stays stopped.
    DriveUntil(
        car, c.input, [] { return false; }, 0.3);
    // The hold lasts 18 frames. A foot brake held for 2 s from rest puts the car in reverse, so a
    // much longer hold would measure something else.
    EXPECT_LT(car.SpeedKmh(), 1.0f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Brakes, VehicleStops,
                         ::testing::Values(StopCase{"foot brake", kFullBrake, 2.5, 8.0f, 15.0f},
                                           StopCase{"handbrake", kHandbrake, 3.5, 12.0f, 22.0f}));

TEST_F(VehicleDrivingTest, HandbrakeLocksTheRearWheelsSoTheTailSwingsOut) {
    // A second of full right lock at 40 km/h, with and without the handbrake, each in a fresh world.
    auto swing = [&](float handbrake) {
        // Runs again inside the test body, once per pass, so that both passes start from the same
        // state. A Vehicle reference from an earlier pass must not be used after this; the lambda
        // hands back a plain number.
        SetUp();
        Vehicle& car = PlayerCar();
        RunUpTo(car, 40.0f);
        const float before = Heading(car);
        DriveUntil(
            car, VehicleInput{0, 0, 1, handbrake}, [] { return false; }, 1.0);
        // Heading() wraps at ±180 degrees, so this difference is the true turn only while the car
        // stays within half a turn of straight ahead.
        return Heading(car) - before;
    };
    const float rolling = swing(0.0f);
    const float locked = swing(1.0f);
    EXPECT_GT(rolling, 5.0f);
    EXPECT_GT(locked, rolling * 1.2f);
}

struct SteerCase {
    float steer;
    // Sign of the expected heading and sideways offset: steering right turns +z towards +x, which
    // Heading() counts as positive. Multiplying by it lets one bound serve both directions, as -80
    // * -1 = 80 passes the 60 degree check.
    float headingSign;
};

class VehicleSteers : public VehicleDrivingTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(VehicleSteers, TurnsTheWayTheWheelIsTurned) {
    Vehicle& car = PlayerCar();
    RunUpTo(car, 25.0f);
    DriveUntil(
        car, VehicleInput{0.3f, 0, GetParam().steer, 0}, [] { return false; }, 3.0);
    const float heading = Heading(car);
    EXPECT_GT(heading * GetParam().headingSign, 60.0f) << heading;
    EXPECT_GT(car.GetTransform().Position().x * GetParam().headingSign, 3.0f);
    // The permitted angle shrinks with speed, so the wide tolerance accepts anything down to 60 %
    // of full lock.
    EXPECT_NEAR(car.SteerAngle(), GetParam().steer * car.steering.maxAngle, car.steering.maxAngle * 0.4f);
}

INSTANTIATE_TEST_SUITE_P(BothWays, VehicleSteers,
                         ::testing::Values(SteerCase{1.0f, 1.0f}, SteerCase{-1.0f, -1.0f}));

TEST_F(VehicleDrivingTest, SteeringNarrowsWithSpeed) {
    Vehicle& car = PlayerCar();
    DriveUntil(
        car, VehicleInput{0, 0, 1, 0}, [] { return false; }, 1.0);
    EXPECT_NEAR(car.SteerAngle(), car.steering.maxAngle, 0.1f);
    // Waits for the steer to return to exactly zero, so that the run-up to 90 km/h goes straight
    // and the next steer starts from the centre.
    DriveUntil(
        car, VehicleInput{0, 0, 0, 0}, [&] { return car.SteerAngle() == 0.0f; }, 1.0);
    RunUpTo(car, 90.0f);
    DriveUntil(
        car, VehicleInput{1, 0, 1, 0}, [] { return false; }, 0.5);
    // At speed, full lock must lie between 90 % of highSpeedAngle and half of maxAngle.
    EXPECT_LT(car.SteerAngle(), 0.5f * car.steering.maxAngle);
    EXPECT_GT(car.SteerAngle(), car.steering.highSpeedAngle * 0.9f);
}

TEST_F(VehicleDrivingTest, EngineOffCoastsAndStartsAgainOnAFreshThrottlePress) {
    Vehicle& car = PlayerCar();
    RunUpTo(car, 50.0f);
    // RunUpTo has left the throttle pressed, and the next phase keeps it pressed, so the car sees
    // no new press while it coasts.
    car.SetEngineOn(false);
    const float from = car.SpeedKmh();
    DriveUntil(
        car, kFullThrottle, [] { return false; }, 3.0);
    EXPECT_FALSE(car.EngineOn()) << "a held throttle does not restart it";
    EXPECT_LT(car.SpeedKmh(), from - 1.0f) << "no drive";
    EXPECT_GT(car.SpeedKmh(), from - 8.0f) << "but it rolls on";

    DriveUntil(
        car, kFullBrake, [&] { return car.SpeedKmh() < 0.2f; }, 10.0);
    // Releases both pedals: the throttle press that follows must count as new, and the brake must
    // not be held long enough to select reverse.
    DriveUntil(
        car, kRest, [] { return false; }, 0.5);
    const float standing = Z(car);
    // Ends 0.1 s before the starting time is up. The next phase keeps the same throttle, so the
    // start carries on and leaves about 0.9 s of driving.
    DriveUntil(
        car, kFullThrottle, [] { return false; }, car.engine.startTime - 0.1);
    EXPECT_FALSE(car.EngineOn()) << "still starting";
    EXPECT_NEAR(Z(car), standing, 0.05f);
    DriveUntil(
        car, kFullThrottle, [] { return false; }, 1.0);
    EXPECT_TRUE(car.EngineOn());
    EXPECT_GT(Z(car), standing + 0.5f);
}

TEST_F(VehicleDrivingTest, HoldingTheBrakeAtAStandstillReverses) {
    Vehicle& car = PlayerCar();
    DriveUntil(
        car, kFullBrake, [] { return false; }, 2.0);
    EXPECT_EQ(car.Gear(), -1);
    EXPECT_LT(car.ForwardSpeed(), -2.0f);
    EXPECT_LT(Z(car), -1.0f);
    // The throttle brakes while reversing, then drives forward again.
    DriveUntil(
        car, kFullThrottle, [&] { return car.ForwardSpeed() > 1.0f; }, 4.0);
    EXPECT_EQ(car.Gear(), 1);
}

TEST_F(VehicleDrivingTest, InputOverrideStaysInForceOverThePlayersControls) {
    Vehicle& car = PlayerCar();
    // Stays at full throttle for the whole test, so any standstill below is due to the car's own
    // override.
    E().GetInput().SetAxisOverride("throttle", 1.0f);
    Frames(120);
    EXPECT_GT(car.SpeedKmh(), 10.0f) << "the player's throttle drives the active player vehicle";
    car.SetInputOverride(kHandbrake);
    Frames(240);
    EXPECT_LT(car.SpeedKmh(), 0.5f);
    // The override replaces the player's input instead of being mixed with it: the throttle of 1
    // does not show up here.
    EXPECT_EQ(car.AppliedInput(), kHandbrake);
    Frames(120);
    EXPECT_LT(car.SpeedKmh(), 0.5f) << "and stays stopped";
    car.ClearInputOverride();
    Frames(60);
    EXPECT_GT(car.SpeedKmh(), 5.0f);
}

TEST_F(VehicleDrivingTest, TwoRunsDriveTheSamePath) {
    auto run = [&] {
        Vehicle& car = PlayerCar();
        std::vector<float> path;
        const VehicleInput inputs[] = {{1, 0, 0, 0}, {1, 0, 0.6f, 0}, {0, 0.5f, -1, 0}, {0, 0, 1, 1}};
        for (const VehicleInput& input : inputs) {
            car.SetInputOverride(input);
            for (int f = 0; f < 90; ++f) {
                E().RunFrame();
                const glm::vec3 p = car.GetTransform().Position();
                // Four inputs of 90 frames with four floats a frame give 1440 values per run.
                path.insert(path.end(), {p.x, p.y, p.z, car.EngineRpm()});
            }
        }
        return path;
    };
    const std::vector<float> first = run();
    SetUp();
    const std::vector<float> second = run();
    // The comparison below reads first.size() floats from both vectors, so unequal lengths have to
    // end the test here.
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, without tolerance: a difference in the last place of one float fails.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

// A reset switches the car off, moves it and switches it on again: it must then drive as a car that
// was never driven (wheels at rest, no spin or forces left over), and wheels changed while it was
// off must be the ones it drives on.
TEST_F(VehicleDrivingTest, SwitchedOffAndOnAgainDrivesLikeAFreshCar) {
    Vehicle& fresh = PlayerCar();
    const double freshSeconds = RunUpTo(fresh, 50.0f);
    // Switched off but kept, since its height is the reference for the larger wheels at the end.
    fresh.Owner().SetActive(false);

    Vehicle& car = PlayerCar({10.0f, 0.0f, 0.0f});
    DriveUntil(
        car, {1, 0, 1, 0}, [] { return false; }, 2.0);
    DriveUntil(
        car, {1, 0, 1, 1}, [] { return false; }, 0.2);
    // The reset proves something only if there is motion to clear.
    ASSERT_GT(car.SpeedKmh(), 5.0f);
    car.Owner().SetActive(false);
    car.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    car.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    car.Owner().SetActive(true);
    // DriveUntil left throttle, steer and handbrake set; without this the car would not be at rest
    // after the next frames.
    car.ClearInputOverride();
    Frames(60);
    EXPECT_LT(car.SpeedKmh(), 0.1f);
    // Run-up times are multiples of 1/60 s, so this allows one frame of difference plus rounding.
    EXPECT_NEAR(RunUpTo(car, 50.0f), freshSeconds, 1.0 / 60.0 + 1e-9);
    EXPECT_NEAR(car.GetTransform().Position().x, 10.0f, 0.2f) << "straight ahead, no steer left over";

    car.Owner().SetActive(false);
    // A copy, so the car's own wheels stay as they are until the assignment below, made while it
    // is off.
    std::vector<vehicle::WheelSettings> larger = car.Wheels();
    for (vehicle::WheelSettings& w : larger) {
        w.radius = 0.45f;
    }
    car.wheels = larger;
    car.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    car.Owner().SetActive(true);
    Frames(60);
    const float lower = fresh.GetTransform().Position().y;
    EXPECT_GT(car.GetTransform().Position().y, lower + 0.1f) << "rides on the larger wheels";
}

}  // namespace
}  // namespace qm::test
