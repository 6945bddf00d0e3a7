// Ground surfaces in the real Bullet world: how far and how long a car rolls out on each, and what a
// solid step (a kerb) does to a car that runs into it.

#include <string>

#include <gtest/gtest.h>

#include "packages/vehicle/ground_surface.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace qm::test {
namespace {

using vehicle::GroundSurface;
using vehicle::Vehicle;
using vehicle::VehicleInput;

constexpr VehicleInput kFullThrottle{1, 0, 0, 0};
constexpr VehicleInput kRest{0, 0, 0, 0};

class GroundSurfaceTest : public VehicleFixture {
  protected:
    engine::SceneObject& Ground() { return *E().FindByPath("Main:/Ground"); }

    static GroundSurface& Surface(engine::SceneObject& on, float rollingResistance, float grip, bool solid) {
        GroundSurface& surface = on.Attach<GroundSurface>();
        surface.rollingResistance = rollingResistance;
        surface.grip = grip;
        surface.solid = solid;
        return surface;
    }

    // A box of `size` standing on the ground at `position` (its centre).
    engine::SceneObject& Block(const glm::vec3& position, const glm::vec3& size) {
        engine::SceneObject& block = scene->CreateObject("Block");
        block.GetTransform().SetPosition(position);
        block.Attach<engine::BoxCollider>().SetSize(size);
        return block;
    }

    // From 20 km/h, throttle released in gear: seconds and metres to a standstill.
    struct RollOut {
        double seconds;
        float metres;
    };
    RollOut RollOutFrom20(Vehicle& car) {
        DriveUntil(
            car, kFullThrottle, [&] { return car.SpeedKmh() >= 20.0f; }, 10.0);
        const float from = car.GetTransform().Position().z;
        const double seconds = DriveUntil(
            car, kRest, [&] { return car.SpeedKmh() < 0.5f; }, 30.0);
        return {seconds, car.GetTransform().Position().z - from};
    }
};

struct SurfaceCase {
    const char* name;
    bool hasSurface;
    float rollingResistance;
    float grip;
    double minSeconds;
    double maxSeconds;
};

void PrintTo(const SurfaceCase& c, std::ostream* os) {
    *os << c.name;
}

class RollsOut : public GroundSurfaceTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(RollsOut, FromTwentyInTheTimeItsGroundAllows) {
    const SurfaceCase& c = GetParam();
    if (c.hasSurface) {
        Surface(Ground(), c.rollingResistance, c.grip, false);
    }
    Vehicle& car = PlayerCar();
    const RollOut r = RollOutFrom20(car);
    EXPECT_GT(r.seconds, c.minSeconds) << c.name;
    EXPECT_LT(r.seconds, c.maxSeconds) << c.name;
    // Slowing evenly from 5.6 m/s, a car covers about half of speed × time.
    EXPECT_NEAR(r.metres, 5.56f * 0.5f * static_cast<float>(r.seconds), 0.35f * 5.56f * r.seconds) << c.name;
    EXPECT_NEAR(car.GetTransform().Position().x, 0.0f, 0.3f) << c.name << " rolls straight";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, RollsOut,
                         ::testing::Values(SurfaceCase{"Unmarked", false, 0.0f, 1.0f, 7.5, 10.0},
                                           SurfaceCase{"Tarmac", true, 0.012f, 1.0f, 7.5, 10.0},
                                           SurfaceCase{"Grass", true, 0.15f, 0.7f, 2.0, 4.0},
                                           SurfaceCase{"Gravel", true, 0.06f, 0.8f, 3.5, 6.5}),
                         [](const ::testing::TestParamInfo<SurfaceCase>& param) { return param.param.name; });

// Two wheels on the grass and two on the road: the grass side holds back, so the car pulls towards it.
TEST_F(GroundSurfaceTest, GrassUnderOneSidePullsTheCarTowardsIt) {
    Surface(Ground(), 0.15f, 0.7f, false);
    // A road 1 cm proud of the ground under the right-hand wheels only (x > 0).
    Surface(Block({5.0f, 0.005f, 100.0f}, {10.0f, 0.01f, 300.0f}), 0.012f, 1.0f, false);
    Vehicle& car = PlayerCar();
    RollOutFrom20(car);
    EXPECT_LT(Heading(car), -1.0f) << "turned left, towards the grass";
}

struct StepCase {
    const char* name;
    bool solid;
    bool stops;
};

class MeetsAStep : public GroundSurfaceTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MeetsAStep, SolidKerbsStopTheCarOthersItRidesOver) {
    const StepCase& c = GetParam();
    // A 16 cm kerb across the way, 8 m ahead.
    Surface(Block({0.0f, 0.08f, 8.0f}, {20.0f, 0.16f, 0.4f}), 0.012f, 1.0f, c.solid);
    Vehicle& car = PlayerCar();
    DriveUntil(
        car, VehicleInput{0.4f, 0, 0, 0}, [] { return false; }, 6.0);
    const float z = car.GetTransform().Position().z;
    if (c.stops) {
        EXPECT_LT(z, 8.0f - 1.3f) << "the front wheels stay short of the kerb";
        EXPECT_LT(car.SpeedKmh(), 2.0f);
        EXPECT_GT(z, 4.0f) << "it drove up to the kerb";
    } else {
        EXPECT_GT(z, 10.0f) << "it rode over";
    }
}

INSTANTIATE_TEST_SUITE_P(Kerbs, MeetsAStep,
                         ::testing::Values(StepCase{"Solid", true, true},
                                           StepCase{"Mountable", false, false}),
                         [](const ::testing::TestParamInfo<StepCase>& param) { return param.param.name; });

}  // namespace
}  // namespace qm::test
