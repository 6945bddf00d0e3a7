/*
 * Checks how one menu window hands over to the next: the closing window fades and shrinks while
 * the next one is switched on partway and plays its own entrance. The fixture settles window A and
 * keeps B off; a test then starts CloseAnimation and steps to exact frames counted from that call.
 * The remaining tests interrupt the hand-over, reverse it, or leave out the canvas group it needs.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/ui/canvas_group.h"
#include "game/menus/animated_window.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

// Adds nothing to the base class; it only gives the tests a concrete component to attach and find.
class PlainWindow final : public game::AnimatedWindow {};

// The expected values rest on this formula, not on the tween package. It expects t from 0 to 1 and
// does not clamp: 0.5 gives 0.75.
float OutQuad(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// Two full-screen windows on one canvas: A shown and settled, B hidden as authored.
class AnimatedWindowTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::SceneObject& canvas = MakeCanvas();
        a = &MakeWindow(canvas, "WindowA");
        b = &MakeWindow(canvas, "WindowB");
        a->SetActive(true);
        // The entrance takes 18 frames, so 30 are enough to settle A. They bypass RunTo, which
        // leaves elapsed at 0 for the test's own origin.
        Frames(30);
    }

    engine::SceneObject& MakeWindow(engine::SceneObject& canvas, const std::string& name) {
        engine::SceneObject& window =
            MakeRect(canvas, name, RectSpec{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {0.0f, 0.0f}})
                .Owner();
        // Switched off before the components go on, so no entrance plays until a test activates
        // the window. By then the canvas group is in place for the window to find by itself.
        window.SetActive(false);
        window.Attach<engine::CanvasGroup>();
        window.Attach<PlainWindow>();
        return window;
    }

    static float Alpha(engine::SceneObject& window) { return window.Find<engine::CanvasGroup>()->alpha; }
    static float Scale(engine::SceneObject& window) { return window.GetTransform().LocalScale().x; }
    static game::AnimatedWindow& Window(engine::SceneObject& window) { return *window.Find<PlainWindow>(); }

    // Runs frames up to `frame` frames after the origin.
    void RunTo(int frame) {
        while (elapsed < frame) {
            Frames(1);
            ++elapsed;
        }
    }

    engine::SceneObject* a = nullptr;
    engine::SceneObject* b = nullptr;
    // Frames run through RunTo only. A direct call to Frames in a test would shift its timeline
    // without being counted here.
    int elapsed = 0;
};

TEST_F(AnimatedWindowTest, AShownWindowHasSettled) {
    EXPECT_EQ(Window(*a)._thisWindow.Get(), a->Find<engine::CanvasGroup>());
    EXPECT_FLOAT_EQ(Alpha(*a), 1.0f);
    EXPECT_FLOAT_EQ(Scale(*a), 1.0f);
    EXPECT_FALSE(b->ActiveFlag());
}

// The hand-over, frame by frame at 60 frames a second: the closing window fades in 0.25 s and
// shrinks in 0.5 s; the next one is switched on at 0.15 s and plays its entrance from there.
TEST_F(AnimatedWindowTest, HandOverFollowsItsTimeline) {
    struct Row {
        int frame;
        bool aActive;
        float aAlpha;
        float aScale;
        bool bActive;
        float bAlpha;
        float bScale;
    };
    // A's fade spans 15 frames and its shrink 30. B's entrance counts from frame 9, with 9 frames
    // for the fade and 18 for the scale from 1.3 to 1. At frame 15 B is therefore 6 frames in:
    // alpha OutQuad(6/9) = 0.889 and scale 1.3 - 0.3 * 0.556 = 1.133. Rows 8 and 9 enclose the
    // switch-on, rows 29 and 30 the switch-off.
    const std::vector<Row> rows = {
        {0, true, 1.0f, 1.0f, false, 1.0f, 1.0f},
        {8, true, 1.0f - OutQuad(8.0f / 15.0f), 1.0f - OutQuad(8.0f / 30.0f), false, 1.0f, 1.0f},
        {9, true, 1.0f - OutQuad(0.6f), 1.0f - OutQuad(0.3f), true, 0.0f, 1.3f},
        {15, true, 0.0f, 1.0f - OutQuad(0.5f), true, OutQuad(6.0f / 9.0f),
         1.3f - 0.3f * OutQuad(6.0f / 18.0f)},
        {18, true, 0.0f, 1.0f - OutQuad(0.6f), true, 1.0f, 1.3f - 0.3f * OutQuad(0.5f)},
        {27, true, 0.0f, 1.0f - OutQuad(0.9f), true, 1.0f, 1.0f},
        {29, true, 0.0f, 1.0f - OutQuad(29.0f / 30.0f), true, 1.0f, 1.0f},
        {30, false, 0.0f, 0.0f, true, 1.0f, 1.0f},
        {60, false, 0.0f, 0.0f, true, 1.0f, 1.0f},
    };
    Window(*a).CloseAnimation(*b);
    for (const Row& row : rows) {
        RunTo(row.frame);
        SCOPED_TRACE(fmt::format("at {:.3f} s (frame {})", row.frame / 60.0, row.frame));
        EXPECT_EQ(a->ActiveFlag(), row.aActive);
        EXPECT_NEAR(Alpha(*a), row.aAlpha, 1e-4f);
        EXPECT_NEAR(Scale(*a), row.aScale, 1e-4f);
        EXPECT_EQ(b->ActiveFlag(), row.bActive);
        EXPECT_NEAR(Alpha(*b), row.bAlpha, 1e-4f);
        EXPECT_NEAR(Scale(*b), row.bScale, 1e-4f);
    }
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 0u);
}

TEST_F(AnimatedWindowTest, AWindowShownAgainReplaysItsEntrance) {
    Window(*a).CloseAnimation(*b);
    RunTo(60);
    ASSERT_FALSE(a->ActiveFlag());

    Window(*b).CloseAnimation(*a);
    // The second hand-over starts at frame 60, so A is switched on at 60 + 9 = 69. It must begin
    // at alpha 0 and scale 1.3, not at the scale of 0 its own closing left behind.
    RunTo(69);
    ASSERT_TRUE(a->ActiveFlag());
    EXPECT_FLOAT_EQ(Alpha(*a), 0.0f);
    EXPECT_FLOAT_EQ(Scale(*a), 1.3f);
    RunTo(69 + 9);
    EXPECT_FLOAT_EQ(Alpha(*a), 1.0f);
    EXPECT_NEAR(Scale(*a), 1.3f - 0.3f * OutQuad(0.5f), 1e-4f);
    RunTo(69 + 18);
    EXPECT_FLOAT_EQ(Scale(*a), 1.0f);
    RunTo(90);
    EXPECT_FALSE(b->ActiveFlag());
    EXPECT_TRUE(a->ActiveFlag());
}

TEST_F(AnimatedWindowTest, TheClosingWindowStillTakesClicksUntilItIsDeactivated) {
    engine::Button& button = MakeButton(*a, "Back");
    Window(*a).CloseAnimation(*b);
    // At frame 6 the fade is at 6/15, which leaves an alpha of 0.36, and the scale is down to
    // 0.64; neither may block the click.
    RunTo(6);
    EXPECT_TRUE(ui->ProbeClick(button.Owner())) << ui->ProbeClick(button.Owner()).reason;
    RunTo(30);
    EXPECT_FALSE(ui->ProbeClick(button.Owner()));
}

TEST_F(AnimatedWindowTest, ANextWindowDestroyedBeforeTheHandOverIsLeftAlone) {
    Window(*a).CloseAnimation(*b);
    // Frame 3 is before the switch-on at frame 9, so the hand-over comes due with its target gone.
    // A must still finish closing.
    RunTo(3);
    b->Destroy();
    RunTo(30);
    EXPECT_FALSE(a->ActiveFlag());
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 0u);
}

TEST_F(AnimatedWindowTest, AClosingWindowDestroyedMidwayEndsSilently) {
    Window(*a).CloseAnimation(*b);
    RunTo(3);
    a->Destroy();
    // Runs past both the switch-on at frame 9 and the end of the closing at frame 30, so anything
    // still pending for the destroyed window has had time to come due.
    RunTo(60);
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 0u);
}

TEST_F(AnimatedWindowTest, WithoutACanvasGroupTheWindowCannotAnimate) {
    engine::SceneObject& bare = MakeRect(*a->Parent(), "Bare").Owner();
    bare.SetActive(false);
    bare.Attach<PlainWindow>();
    bare.SetActive(true);
    // The missing group is reported once on activation, and the scale stays at 1 instead of
    // jumping to the entrance's 1.3.
    EXPECT_EQ(Log().Count("_thisWindow", engine::LogLevel::Error), 1u);
    EXPECT_FLOAT_EQ(Scale(bare), 1.0f);
}

}  // namespace
}  // namespace qm::test
