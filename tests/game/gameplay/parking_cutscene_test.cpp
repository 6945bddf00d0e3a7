/*
 * Checks the opening cutscene of a level: a cart flies the camera along a path, a second camera
 * holds the view for two seconds, and then the driving canvas returns. Build() wires a cutscene
 * with a chosen cart position and speed, and the tests step frames and read which of the three
 * objects is active. The flight ends when the cart reaches the end of the path or the player
 * presses something that skips it, and both ways lead into the same hold. A retry known to the
 * manager bypasses flight and hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/input/input.h"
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
        // The two points lie 10 m apart, so 10 is both the path's length and the cart position at
        // which the flight ends.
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
    // 10 m at 5 m/s takes 2 s, or 120 frames; after 61 the cart is about halfway and its camera
    // must still be active.
    Frames(60);
    EXPECT_TRUE(cutsceneCam->ActiveFlag());
    ASSERT_TRUE(FramesUntil([&] { return !cutsceneCam->ActiveFlag(); }, 120));
    EXPECT_GE(cart->position, 10.0f - 1e-3f);
    // 118 frames fall just short of the 2 s hold, and the three after them carry it past the end
    // at 120.
    Frames(118);
    EXPECT_TRUE(startCam->ActiveFlag());
    EXPECT_FALSE(canvas->ActiveFlag());
    Frames(3);
    EXPECT_FALSE(startCam->ActiveFlag());
    EXPECT_TRUE(canvas->ActiveFlag());
}

TEST_F(ParkingCutsceneTest, ACartAlreadyAtTheEndEndsTheFlightAtOnce) {
    // The cart stands beyond the 10 m path and has no speed, so the flight can end only because
    // the position is already at or past the end.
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
    // The hold counts game time: 30 frames before the pause and 92 after it make 122, just over 2
    // s. The 600 paused frames add nothing.
    Frames(92);
    EXPECT_FALSE(startCam->ActiveFlag());
    EXPECT_TRUE(canvas->ActiveFlag());
}

// Whatever the player presses to skip, the flight ends at once, as if the cart had arrived: the
// start camera holds its 2 s and the driving screen returns.
struct SkipCase {
    const char* name;
    std::function<void(engine::Input&)> press;
};

class ParkingCutsceneSkipTest : public ParkingCutsceneTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(ParkingCutsceneSkipTest, APressEndsTheFlightAsIfTheCartHadArrived) {
    // At 1 m/s the flight would take 10 s, so after 30 frames the cart has gone about 0.5 m and
    // only the press can explain the end.
    Build(0.0f, 1.0f);
    Frames(30);
    ASSERT_TRUE(cutsceneCam->ActiveFlag());
    E().Post([this] { GetParam().press(E().GetInput()); });
    Frames(1);
    EXPECT_FALSE(cutsceneCam->ActiveFlag());
    // Skipping moves the cart to the end of the path instead of leaving it where the press found
    // it.
    EXPECT_FLOAT_EQ(cart->position, cart->PathLength());
    Frames(119);
    EXPECT_FALSE(canvas->ActiveFlag());
    Frames(2);
    EXPECT_TRUE(canvas->ActiveFlag());
    EXPECT_FALSE(startCam->ActiveFlag());
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ParkingCutsceneSkipTest,
    ::testing::Values(SkipCase{"Tap",
                               [](engine::Input& in) {
                                   // Down and up arrive in the same frame at the same point, and
                                   // that must be enough to count as a press.
                                   in.FeedPointer({engine::PointerInput::Kind::Down, 0, {400.0f, 300.0f}});
                                   in.FeedPointer({engine::PointerInput::Kind::Up, 0, {400.0f, 300.0f}});
                               }},
                      SkipCase{"Enter", [](engine::Input& in) { in.FeedKey(engine::Key::Enter, true); }},
                      SkipCase{"Space", [](engine::Input& in) { in.FeedKey(engine::Key::Space, true); }},
                      SkipCase{"PadA",
                               [](engine::Input& in) {
                                   in.FeedGamepadConnected(true);
                                   in.FeedGamepadButton(engine::GamepadButton::South, true);
                               }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ParkingCutsceneTest, KeysThatDriveDoNotSkipIt) {
    Build(0.0f, 1.0f);
    Frames(10);
    E().Post([this] {
        E().GetInput().FeedKey(engine::Key::Up, true);
        E().GetInput().FeedKey(engine::Key::Left, true);
    });
    // By now the cart has gone about 0.7 m of 10, so a flight that ended here would have been
    // skipped by a driving key.
    Frames(30);
    EXPECT_TRUE(cutsceneCam->ActiveFlag());
}

// Try again of the same level starts on the drive: no flight, no hold.
TEST_F(ParkingCutsceneTest, ATryAgainOfTheSameLevelGoesStraightToTheDrive) {
    // Set before BuildManager(), which takes the flag over: IsRetry() then answers true while the
    // flag in data is cleared. The cutscene is built after that, when the manager already knows
    // about the retry.
    data->retryingLevel = true;
    BuildManager();
    Frames(1);
    ASSERT_TRUE(manager->IsRetry());
    EXPECT_FALSE(data->retryingLevel) << "one retry per reload";
    Build(0.0f, 5.0f);
    Frames(1);
    EXPECT_FALSE(cutsceneCam->ActiveFlag());
    EXPECT_FALSE(startCam->ActiveFlag());
    EXPECT_TRUE(canvas->ActiveFlag());
}

// The flight lasts the path's length over the cart's speed at any frame rate.
class ParkingCutsceneFrameRateTest : public ParkingCutsceneTest, public ::testing::WithParamInterface<int> {
  protected:
    // Set in the constructor because googletest constructs the fixture before it calls SetUp(), so
    // the frame length is in place when the engine is prepared.
    ParkingCutsceneFrameRateTest() { UseFrameSeconds(1.0 / GetParam()); }
};

TEST_P(ParkingCutsceneFrameRateTest, TheFlightLastsLengthOverSpeed) {
    const int fps = GetParam();
    Build(0.0f, 4.0f);  // 10 m at 4 m/s: 2.5 s, then the 2 s hold
    Frames(1);
    int frames = 1;
    // The cap of 100 s of frames makes a flight that never ends fail the check below instead of
    // looping forever.
    while (cutsceneCam->ActiveFlag() && frames < 100 * fps) {
        Frames(1);
        ++frames;
    }
    // A tolerance of one and a half frames allows for the step in which the arrival is noticed:
    // 0.075 s at 20 frames a second, 0.025 s at 60.
    EXPECT_NEAR(frames / static_cast<double>(fps), 2.5, 1.5 / fps);
    while (!canvas->ActiveFlag() && frames < 100 * fps) {
        Frames(1);
        ++frames;
    }
    // The count runs on from the flight, so this is 2.5 s of flight plus 2 s of hold.
    EXPECT_NEAR(frames / static_cast<double>(fps), 4.5, 1.5 / fps);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, ParkingCutsceneFrameRateTest, ::testing::Values(20, 60));

}  // namespace
}  // namespace qm::test
