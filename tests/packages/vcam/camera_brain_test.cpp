/*
 * Checks how a camera brain picks among virtual cameras and drives the object it is attached to,
 * with or without an engine camera there. The fixture lets A take over first; tests then activate
 * or deactivate cameras, run frames and read the object's position, its lens and the brain's
 * state. Sixty frames make one second. The frame that sees a switch still shows the old view, so a
 * blend of 1 s needs 1 + 60 frames after the activation.
 */
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "tests/packages/vcam/vcam_fixture.h"

namespace qm::test {
namespace {

// Camera A at x = 0 (field of view 40) drives the view; B at x = 10 (field of view 80) has the higher
// priority and is activated between frames. The frame after that sees the switch.
class BrainTest : public VcamTest {
  protected:
    void SetUp() override {
        VcamTest::SetUp();
        a = &Camera("A", 10, {0.0f, 0.0f, 0.0f});
        a->fieldOfView = 40.0f;
        b = &Camera("B", 20, {10.0f, 0.0f, 0.0f});
        b->fieldOfView = 80.0f;
        b->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        // Placed away from both virtual cameras, so that a position of 0 proves that the brain
        // moved it.
        real = &Object("Main Camera", {3.0f, 3.0f, 3.0f});
        lens = &real->Attach<engine::Camera>();
        brain = &real->Attach<vcam::CameraBrain>();
        a->Owner().SetActive(true);
        // Lets the brain adopt A before a test begins; without this frame B could be the first
        // camera and be cut to instead of blended to.
        Frames(1);
    }

    // Activates B and runs the frame that sees it plus `after` more.
    void SwitchToB(int after) {
        b->Owner().SetActive(true);
        Frames(1 + after);
    }
    float X() const { return real->GetTransform().Position().x; }

    vcam::VirtualCamera* a = nullptr;
    vcam::VirtualCamera* b = nullptr;
    engine::SceneObject* real = nullptr;
    engine::Camera* lens = nullptr;
    vcam::CameraBrain* brain = nullptr;
};

TEST_F(BrainTest, TheListenerHearsFromWhereTheCameraIsInTheSameFrame) {
    real->Attach<engine::AudioListener>();
    auto* audio = E().FindExtension<engine::AudioSystem>();
    ASSERT_NE(audio, nullptr);
    // Two moves in a row, each checked after a single frame, so a listener that trailed by one
    // frame would still report the previous x.
    for (float x : {5.0f, 7.0f}) {
        a->GetTransform().SetPosition({x, 0.0f, 0.0f});
        Frames(1);
        EXPECT_FLOAT_EQ(X(), x);
        EXPECT_FLOAT_EQ(audio->Listener().position.x, x) << "the listener must not lag the camera by a frame";
    }
}

TEST_F(BrainTest, FirstCameraIsCutTo) {
    EXPECT_EQ(real->GetTransform().Position(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(lens->fieldOfView, 40.0f);
    EXPECT_FALSE(brain->IsBlending());
}

struct BlendCase {
    float blendTime;
    int framesAfterSwitch;
    // The ease is 3t² - 2t³: at 15 of 60 frames t is 0.25, which gives 0.1875 - 0.03125 = 0.15625
    // and so x = 1.5625.
    float x;  // 10 × ease in-out of the elapsed fraction
    bool blending;
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.blendTime << " s blend, " << c.framesAfterSwitch << " frames after the switch";
}

class BlendTimingTest : public BrainTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTimingTest, EasesInAndOutOverTheBlendTime) {
    const BlendCase& c = GetParam();
    brain->blendTime = c.blendTime;
    SwitchToB(c.framesAfterSwitch);
    EXPECT_NEAR(X(), c.x, 1e-4f);
    // The field of view goes from 40 to 80 while x goes from 0 to 10, so each unit of x is worth 4
    // degrees; at x = 5 it is 60.
    EXPECT_NEAR(lens->fieldOfView, 40.0f + 4.0f * c.x, 1e-3f);
    EXPECT_EQ(brain->IsBlending(), c.blending);
    // B counts as the active camera from the switch frame on, even while the view still shows A.
    EXPECT_EQ(brain->ActiveCamera(), b);
}

INSTANTIATE_TEST_SUITE_P(Table, BlendTimingTest,
                         ::testing::Values(BlendCase{1.0f, 0, 0.0f, true},       // the switch frame shows A
                                           BlendCase{1.0f, 15, 1.5625f, true},   // slow start
                                           BlendCase{1.0f, 30, 5.0f, true},      // half way at half time
                                           BlendCase{1.0f, 45, 8.4375f, true},   // slow finish
                                           BlendCase{1.0f, 59, 9.99176f, true},  // one frame short
                                           BlendCase{1.0f, 60, 10.0f, false},    // done on the last frame
                                           BlendCase{0.5f, 30, 10.0f, false},    //
                                           BlendCase{2.0f, 60, 5.0f, true},      //
                                           BlendCase{0.0f, 0, 10.0f, false}));   // a cut

TEST_F(BrainTest, RotationTurnsAlongTheShorterArc) {
    brain->blendTime = 1.0f;
    SwitchToB(30);
    // Half of the 90° turn is 45°. Going the long way round would be 270°, and half of that would
    // not read as 45.
    const float yaw = glm::degrees(glm::angle(real->GetTransform().Rotation()));
    EXPECT_NEAR(yaw, 45.0f, 1e-2f);
}

TEST_F(BrainTest, InterruptedBlendStartsFromWhatIsShown) {
    brain->blendTime = 1.0f;
    SwitchToB(30);
    ASSERT_NEAR(X(), 5.0f, 1e-4f);
    // C outranks B while the view is at x = 5. The new blend must begin at that 5 and not jump to
    // B's 10, so half way to -10 is 5 - 7.5 = -2.5.
    vcam::VirtualCamera& c = Camera("C", 30, {-10.0f, 0.0f, 0.0f});
    c.fieldOfView = 40.0f;
    c.Owner().SetActive(true);
    Frames(1);
    EXPECT_NEAR(X(), 5.0f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(X(), -2.5f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(X(), -10.0f, 1e-6f);
}

TEST_F(BrainTest, GameTimeBlendWaitsWhilePausedAndRealTimeBlendDoesNot) {
    brain->blendTime = 1.0f;
    SwitchToB(30);
    E().GetTime().SetTimeScale(0.0f);
    Frames(30);
    EXPECT_NEAR(X(), 5.0f, 1e-4f);

    // The time scale is still 0 here, so the return to A can finish only if the blend runs on real
    // time.
    brain->ignoreTimeScale = true;
    b->Owner().SetActive(false);
    a->Owner().SetActive(true);
    Frames(1 + 60);
    EXPECT_NEAR(X(), 0.0f, 1e-6f);
}

TEST_F(BrainTest, BlendFollowsAMovingTarget) {
    brain->blendTime = 1.0f;
    SwitchToB(30);
    // B moves when the blend is half done. The blend must aim at where B is now, since a target
    // stored at the switch would end at 10.
    b->GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    Frames(30);
    EXPECT_NEAR(X(), 20.0f, 1e-6f);
}

TEST_F(BrainTest, WithNoLiveCameraTheObjectStaysWhereItIs) {
    a->Owner().SetActive(false);
    real->GetTransform().SetPosition({7.0f, 0.0f, 0.0f});
    Frames(5);
    EXPECT_FLOAT_EQ(X(), 7.0f);
    EXPECT_EQ(brain->ActiveCamera(), nullptr);
}

TEST_F(VcamTest, BrainWithoutAnEngineCameraMovesOnlyItsTransform) {
    vcam::VirtualCamera& only = Camera("Only", 10, {1.0f, 2.0f, 3.0f});
    only.fieldOfView = 30.0f;
    engine::SceneObject& real = Object("Real");
    vcam::CameraBrain& brain = real.Attach<vcam::CameraBrain>();
    only.Owner().SetActive(true);
    Frames(1);
    EXPECT_EQ(real.GetTransform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
    // The lens values are still worked out and can be read from the brain, although there is no
    // engine camera to receive them.
    EXPECT_FLOAT_EQ(brain.Output().fieldOfView, 30.0f);
    EXPECT_EQ(real.Find<engine::Camera>(), nullptr);
}

}  // namespace
}  // namespace qm::test
