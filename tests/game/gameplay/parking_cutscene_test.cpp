#include <gtest/gtest.h>

#include "game/gameplay/parking_cutscene.h"
#include "packages/vcam/camera_path.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace qm::test {
namespace {

// A straight 10 m camera path with a cart, the two virtual-camera objects and the driving UI.
class ParkingCutsceneTest : public GameplayFixture {
  protected:
    game::ParkingCutscene& Build(float cartPosition, float speed) {
        engine::SceneObject& track = Make("Track");
        auto& path = track.Attach<vcam::CameraPath>();
        path.waypoints = {{0.0f, 5.0f, 0.0f}, {0.0f, 5.0f, 10.0f}};
        cart = &Make("Cart").Attach<vcam::PathCart>();
        cart->path.Reset(&path);
        cart->position = cartPosition;
        cart->speed = speed;
        cutsceneCam = &Make("CutsceneCam");
        startCam = &Make("StartCam");
        canvas = &Make("Canvas");
        auto& c = Make("Cutscene").Attach<game::ParkingCutscene>();
        c._dollyCart.Reset(cart);
        c._cutsceneVCam.Reset(cutsceneCam);
        c._startVCam.Reset(startCam);
        c._canvasObj.Reset(canvas);
        return c;
    }
    vcam::PathCart* cart = nullptr;
    engine::SceneObject* cutsceneCam = nullptr;
    engine::SceneObject* startCam = nullptr;
    engine::SceneObject* canvas = nullptr;
};

TEST_F(ParkingCutsceneTest, FliesToTheEndThenHoldsTwoSecondsOnTheStartCamera) {
    Build(0.0f, 5.0f);
    Frames(1);
    EXPECT_FALSE(canvas->ActiveFlag());
    Frames(60);
    EXPECT_TRUE(cutsceneCam->ActiveFlag());
    ASSERT_TRUE(FramesUntil([&] { return !cutsceneCam->ActiveFlag(); }, 120));
    EXPECT_GE(cart->position, 10.0f - 1e-3f);
    Frames(118);
    EXPECT_TRUE(startCam->ActiveFlag());
    EXPECT_FALSE(canvas->ActiveFlag());
    Frames(3);
    EXPECT_FALSE(startCam->ActiveFlag());
    EXPECT_TRUE(canvas->ActiveFlag());
}

TEST_F(ParkingCutsceneTest, ACartAlreadyAtTheEndEndsTheFlightAtOnce) {
    Build(12.0f, 0.0f);
    Frames(1);
    EXPECT_FALSE(cutsceneCam->ActiveFlag());
    EXPECT_TRUE(startCam->ActiveFlag());
    Frames(119);
    EXPECT_FALSE(canvas->ActiveFlag());
    Frames(2);
    EXPECT_TRUE(canvas->ActiveFlag());
}

TEST_F(ParkingCutsceneTest, APauseDuringTheHoldExtendsIt) {
    Build(10.0f, 0.0f);
    Frames(30);
    E().GetTime().SetTimeScale(0.0f);
    Frames(600);
    EXPECT_TRUE(startCam->ActiveFlag());
    EXPECT_FALSE(canvas->ActiveFlag());
    E().GetTime().SetTimeScale(1.0f);
    Frames(92);
    EXPECT_FALSE(startCam->ActiveFlag());
    EXPECT_TRUE(canvas->ActiveFlag());
}

}  // namespace
}  // namespace qm::test
