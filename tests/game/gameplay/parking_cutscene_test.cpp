#include <gtest/gtest.h>

#include "game/gameplay/parking_cutscene.h"
#include "packages/vcam/camera_path.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace qm::test {
namespace {

// A straight 10 m camera path with a cart, the two virtual-camera objects and the driving interface.
class ParkingCutsceneTest : public GameplayFixture {
  protected:
    game::ParkingCutscene& Build(float cartPosition, float speed) {
        engine::SceneObject& track = Make("Track");
        auto& path = track.AddComponent<vcam::CameraPath>();
        path.waypoints = {{0.0f, 5.0f, 0.0f}, {0.0f, 5.0f, 10.0f}};
        cart = &Make("Cart").AddComponent<vcam::PathCart>();
        cart->path.Reset(&path);
        cart->position = cartPosition;
        cart->speed = speed;
        cutsceneCam = &Make("CutsceneCam");
        startCam = &Make("StartCam");
        canvas = &Make("Canvas");
        auto& c = Make("Cutscene").AddComponent<game::ParkingCutscene>();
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
    EXPECT_FALSE(canvas->ActiveSelf());
    Frames(60);
    EXPECT_TRUE(cutsceneCam->ActiveSelf());
    ASSERT_TRUE(FramesUntil([&] { return !cutsceneCam->ActiveSelf(); }, 120));
    EXPECT_GE(cart->position, 10.0f - 1e-3f);
    Frames(118);
    EXPECT_TRUE(startCam->ActiveSelf());
    EXPECT_FALSE(canvas->ActiveSelf());
    Frames(3);
    EXPECT_FALSE(startCam->ActiveSelf());
    EXPECT_TRUE(canvas->ActiveSelf());
}

TEST_F(ParkingCutsceneTest, ACartAlreadyAtTheEndEndsTheFlightAtOnce) {
    Build(12.0f, 0.0f);
    Frames(1);
    EXPECT_FALSE(cutsceneCam->ActiveSelf());
    EXPECT_TRUE(startCam->ActiveSelf());
    Frames(119);
    EXPECT_FALSE(canvas->ActiveSelf());
    Frames(2);
    EXPECT_TRUE(canvas->ActiveSelf());
}

TEST_F(ParkingCutsceneTest, APauseDuringTheHoldExtendsIt) {
    Build(10.0f, 0.0f);
    Frames(30);
    E().GetTime().SetTimeScale(0.0f);
    Frames(600);
    EXPECT_TRUE(startCam->ActiveSelf());
    EXPECT_FALSE(canvas->ActiveSelf());
    E().GetTime().SetTimeScale(1.0f);
    Frames(92);
    EXPECT_FALSE(startCam->ActiveSelf());
    EXPECT_TRUE(canvas->ActiveSelf());
}

}  // namespace
}  // namespace qm::test
