/*
 * Checks where the chase camera stands relative to the player's car and which camera the manager
 * treats as active. Tests create the camera first and then the car, drive or wait, and measure the
 * result with PlacementOf(), which works in the car's own heading. The tolerances are tight once
 * the camera has settled and looser while it swings round after a turn.
 */
#include <gtest/gtest.h>

#include "engine/time/time.h"
#include "packages/vehicle/chase_camera.h"
#include "tests/packages/vehicle/vehicle_fixture.h"

namespace qm::test {
namespace {

using vehicle::ChaseCamera;
using vehicle::Vehicle;

class ChaseCameraTest : public VehicleFixture {
  protected:
    // Makes a new object on each call, so calling it twice gives two competing cameras.
    ChaseCamera& Camera() { return scene->CreateObject("Camera").Attach<ChaseCamera>(); }

    // Where the camera stands relative to the car: metres behind it, metres up, and how squarely it
    // looks at the point it should (1: straight at it).
    struct Placement {
        float behind;
        float up;
        float aim;
    };
    // Projects the camera's offset onto the car's forward and flips the sign. With the car at the
    // origin facing +z and the camera at (0, 2, -6), behind is 6 and up is 2. The aim is the
    // cosine of the angle between the view and the point lookHeight above the car: 0.999 allows
    // about 2.6 degrees, 0.99 about 8.
    static Placement PlacementOf(const ChaseCamera& camera, const Vehicle& car) {
        const glm::vec3 offset = camera.GetTransform().Position() - car.GetTransform().Position();
        const glm::vec3 look = car.GetTransform().Position() + glm::vec3(0, camera.lookHeight, 0) -
                               camera.GetTransform().Position();
        return {-glm::dot(offset, car.GetTransform().Forward()), offset.y,
                glm::dot(glm::normalize(look), camera.GetTransform().Forward())};
    }
};

TEST_F(ChaseCameraTest, FollowsTheActivePlayerVehicleFromBehindAndAbove) {
    ChaseCamera& camera = Camera();
    Vehicle& car = PlayerCar();
    EXPECT_EQ(Manager().ActivePlayerCamera(), &camera);
    EXPECT_EQ(camera.Target(), &car.Owner());
    Placement p = PlacementOf(camera, car);
    EXPECT_NEAR(p.behind, camera.distance, 0.1f);
    EXPECT_NEAR(p.up, camera.height, 0.1f);
    EXPECT_GT(p.aim, 0.999f);

    // It keeps its distance at speed.
    DriveUntil(
        car, {1, 0, 0, 0}, [&] { return car.SpeedKmh() > 80.0f; }, 20.0);
    p = PlacementOf(camera, car);
    EXPECT_NEAR(p.behind, camera.distance, 0.1f);
    EXPECT_GT(p.aim, 0.999f);

    // Round a bend it lags behind the turn, then swings round behind the new heading.
    DriveUntil(
        car, {0, 0.3f, 0, 0}, [&] { return car.SpeedKmh() < 30.0f; }, 10.0);
    DriveUntil(
        car, {0.3f, 0, -1, 0}, [] { return false; }, 1.0);
    // The condition above is constantly false, so the car steers left for the full second. A
    // camera lagging by an angle has its distance behind shortened by the cosine: 6 m at 20
    // degrees of lag measures about 5.6 m.
    p = PlacementOf(camera, car);
    EXPECT_LT(p.behind, camera.distance - 0.2f) << "still looking from where the car came";
    EXPECT_GT(p.aim, 0.99f);
    DriveUntil(
        car, {0, 1, 0, 0}, [&] { return car.SpeedKmh() < 1.0f; }, 5.0);
    DriveUntil(
        car, {0, 0, 0, 1}, [] { return false; }, 3.0);
    // By now the car has stopped and the camera has had three more seconds to swing in behind it.
    p = PlacementOf(camera, car);
    EXPECT_NEAR(p.behind, camera.distance, 0.3f);
    EXPECT_GT(p.aim, 0.99f);
}

TEST_F(ChaseCameraTest, BackViewMovesCloserAndLowerBehindTheCar) {
    ChaseCamera& camera = Camera();
    Vehicle& car = PlayerCar();
    Manager().ActivePlayerCamera()->SetBackView(true);
    Frames(90);
    Placement p = PlacementOf(camera, car);
    EXPECT_NEAR(p.behind, camera.backViewDistance, 0.05f);
    EXPECT_NEAR(p.up, camera.backViewHeight, 0.05f);
    EXPECT_GT(p.aim, 0.999f);
    // The back view is on at this point, so toggling returns to the normal view; two seconds of
    // frames let the camera settle there.
    camera.ToggleView();
    Frames(120);
    p = PlacementOf(camera, car);
    EXPECT_NEAR(p.behind, camera.distance, 0.05f);
}

TEST_F(ChaseCameraTest, RestsWhileTheGameIsPaused) {
    ChaseCamera& camera = Camera();
    PlayerCar();
    camera.SetBackView(true);
    // Two frames leave the change of view unfinished, so a camera that ignored the pause would
    // keep moving and fail the exact comparison.
    Frames(2);
    const glm::vec3 at = camera.GetTransform().Position();
    E().GetTime().SetTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(camera.GetTransform().Position(), at);
}

TEST_F(ChaseCameraTest, LastEnabledCameraIsTheActiveOne) {
    ChaseCamera& first = Camera();
    ChaseCamera& second = Camera();
    EXPECT_EQ(Manager().ActivePlayerCamera(), &second);
    // Both ways of dropping out are covered: here the whole object goes inactive, below just the
    // component is disabled.
    second.Owner().SetActive(false);
    EXPECT_EQ(Manager().ActivePlayerCamera(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Manager().ActivePlayerCamera(), nullptr);
}

}  // namespace
}  // namespace qm::test
