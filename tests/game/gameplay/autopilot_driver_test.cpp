#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/gameplay/autopilot_driver.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace qm::test {
namespace {

// The player car at rest at the origin facing +z (right is +x); the driver's inputs are read back
// from the engine input.
class AutopilotDriverTest : public GameplayFixture {
  protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        BuildManager(1);
        Frames(1);
        PlaceCar({0.0f, 0.0f, 0.0f});
    }
    game::AutopilotDriver& Drive(std::vector<glm::vec3> points, std::vector<int> reverseLegs = {}) {
        auto* d = Car().Find<game::AutopilotDriver>();
        if (!d) {
            d = &Car().Attach<game::AutopilotDriver>();
        }
        d->SetEnabled(false);
        d->waypoints = std::move(points);
        d->reverseLegs = std::move(reverseLegs);
        d->SetEnabled(true);
        Frames(1);
        return *d;
    }
    float Axis(const char* name) { return E().GetInput().Axis(name); }
};

TEST_F(AutopilotDriverTest, SteersTowardsThePathAndAcceleratesFromRest) {
    struct Case {
        glm::vec3 goal;
        float steerSign;
    };
    for (const Case& c : {Case{{10.0f, 0.0f, 20.0f}, 1.0f}, Case{{-10.0f, 0.0f, 20.0f}, -1.0f},
                          Case{{0.0f, 0.0f, 30.0f}, 0.0f}}) {
        auto& d = Drive({{0.0f, 0.0f, 0.0f}, c.goal});
        EXPECT_GT(Axis("throttle"), 0.0f);
        EXPECT_EQ(Axis("brake"), 0.0f);
        EXPECT_EQ(Axis("handbrake"), 0.0f);
        if (c.steerSign == 0.0f) {
            EXPECT_NEAR(Axis("steer"), 0.0f, 1e-4f);
        } else {
            EXPECT_GT(Axis("steer") * c.steerSign, 0.05f);
        }
        EXPECT_FALSE(d.arrived);
    }
}

TEST_F(AutopilotDriverTest, TooFastNearTheEndBrakes) {
    CarBody().SetVelocity({0.0f, 0.0f, 8.0f});
    Drive({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f}});
    EXPECT_GT(Axis("brake"), 0.0f);
    EXPECT_EQ(Axis("throttle"), 0.0f);
}

TEST_F(AutopilotDriverTest, HoldsTheCarAtTheEndAndReleasesTheInputsWhenRemoved) {
    auto& d = Drive({{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.2f}});
    EXPECT_TRUE(d.arrived);
    EXPECT_EQ(Axis("brake"), 1.0f);
    EXPECT_EQ(Axis("handbrake"), 1.0f);
    EXPECT_EQ(Axis("throttle"), 0.0f);
    d.SetEnabled(false);
    EXPECT_EQ(Axis("handbrake"), 0.0f);
}

// Backing up, the brake is the pedal that drives (it engages reverse from rest) and the throttle
// stays off, since pressed at a standstill it would take the car out of reverse.
TEST_F(AutopilotDriverTest, AReverseLegIsDrivenWithTheBrakePedal) {
    auto& d = Drive({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -8.0f}}, {0});
    EXPECT_GT(Axis("brake"), 0.1f);
    EXPECT_EQ(Axis("throttle"), 0.0f);
    EXPECT_NEAR(Axis("steer"), 0.0f, 1e-4f);
    EXPECT_FALSE(d.arrived);
}

// Where the direction changes the car is brought to rest on the handbrake first; only once it stands
// does the next leg begin, in its own direction.
TEST_F(AutopilotDriverTest, StopsWhereTheDirectionChangesBeforeTakingTheNextLeg) {
    const std::vector<glm::vec3> turn{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -3.0f}};
    PlaceCar({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 3.0f});
    Drive(turn, {1});
    EXPECT_EQ(Axis("handbrake"), 1.0f);
    EXPECT_EQ(Axis("throttle"), 0.0f);
    EXPECT_EQ(Axis("brake"), 0.0f);
    PlaceCar({0.0f, 0.0f, 5.0f});
    Drive(turn, {1});
    Frames(1);
    EXPECT_GT(Axis("brake"), 0.1f);
    EXPECT_EQ(Axis("throttle"), 0.0f);
    EXPECT_EQ(Axis("handbrake"), 0.0f);
}

}  // namespace
}  // namespace qm::test
