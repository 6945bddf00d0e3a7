/*
 * Drives a horizontal scroll view through the fixture's simulated pointer and checks where its
 * content ends up. Input goes through the UI system a frame at a time, and results are read back
 * from the content's horizontal anchor offset, which runs from 0 (left end) to -600 (right end)
 * because 1000 units of content sit in a 400-unit viewport. A drag measures from the move that
 * crosses the threshold, not from the press, so the drag tests make one move to start and another
 * to scroll. Velocity and clamping are then checked over further frames.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using engine::PointerEvent;
using engine::ScrollView;

// A 400×200 horizontal scroll view at the canvas centre; its content (1000 wide, anchored and
// pivoted at the viewport's left) holds a button near its left end.
class ScrollViewTest : public UiFixture {
  protected:
    // The base setup has to come first: it boots the engine and fills in the scene and UI system
    // that the builders below use.
    void SetUp() override {
        UiFixture::SetUp();
        engine::SceneObject& canvas = MakeCanvas();
        engine::Image& frame =
            MakeImage(canvas, "Levels", RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 200}});
        view = &frame.Owner().Attach<ScrollView>();
        viewport = &MakeRect(frame.Owner(), "Viewport", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
        viewport->Owner().Attach<engine::RectMask>();
        content = &MakeRect(viewport->Owner(), "Content",
                            RectSpec{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {1000, 200}});
        // The offset is from the content's centre, so the button's centre lies 500 - 400 = 100
        // units from the content's left edge, at canvas x -100. It spans -150 to -50, which leaves
        // the canvas centre free for drags that must not start on it.
        button = &MakeButton(content->Owner(), "Level1", {-400, 0}, {100, 100});
        view->content.Reset(content);
        view->viewport.Reset(viewport);
        view->vertical = false;
        button->ClickListeners().Add([this] { ++clicks; });
        // Lays the tree out once, so that world positions are valid before a test aims the pointer
        // at them.
        Frames(1);
    }
    float X() const { return content->anchorOffset.x; }

    ScrollView* view = nullptr;
    engine::UiRect* viewport = nullptr;
    engine::UiRect* content = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
    const glm::vec2 centre = Screen({0, 0});
};

TEST_F(ScrollViewTest, NormalizedPositionMapsTheScrollableRange) {
    EXPECT_FLOAT_EQ(view->HorizontalNormalizedPosition(), 0.0f);
    // Half of the 600-unit range, with the sign turned because content moves left to show its
    // right part: -0.5 * 600 = -300.
    view->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(X(), -300.0f);
    EXPECT_FLOAT_EQ(view->HorizontalNormalizedPosition(), 0.5f);
    view->SetNormalizedPosition({1.0f, 0.7f});
    EXPECT_FLOAT_EQ(X(), -600.0f);
    EXPECT_FLOAT_EQ(content->anchorOffset.y, 0.0f) << "the vertical axis is off";
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 0.0f) << "content as tall as the view reads 0";
}

TEST_F(ScrollViewTest, DraggingMovesTheContentWithinItsBounds) {
    Pointer(PointerEvent::Down(centre));
    Pointer(PointerEvent::Move(centre + glm::vec2(-6, 0)));
    EXPECT_FLOAT_EQ(X(), 0.0f) << "below the drag threshold nothing moves";
    // This move only starts the drag and becomes its origin; the next one, at -120, is 100 units
    // further left and gives -100.
    Pointer(PointerEvent::Move(centre + glm::vec2(-20, 0)));
    Pointer(PointerEvent::Move(centre + glm::vec2(-120, 40)));
    EXPECT_FLOAT_EQ(X(), -100.0f) << "follows the pointer from where the drag began, along x only";
    Pointer(PointerEvent::Move(centre + glm::vec2(-2000, 0)));
    EXPECT_FLOAT_EQ(X(), -600.0f) << "clamped: the content's right edge stays at the view's";
    Pointer(PointerEvent::Move(centre + glm::vec2(2000, 0)));
    EXPECT_FLOAT_EQ(X(), 0.0f);
    Pointer(PointerEvent::Up(centre + glm::vec2(2000, 0)));
    EXPECT_FALSE(view->IsDragging());

    // With clamping off the content may leave its left bound: the drag starts at 20 and ends at
    // 70, so it rests at +50. Inertia is off as well, or the release frame would coast past that
    // figure.
    view->clamped = false;
    view->inertia = false;
    Pointer(PointerEvent::Down(centre));
    Pointer(PointerEvent::Move(centre + glm::vec2(20, 0)));
    Pointer(PointerEvent::Move(centre + glm::vec2(70, 0)));
    Pointer(PointerEvent::Up(centre + glm::vec2(70, 0)));
    EXPECT_FLOAT_EQ(X(), 50.0f);
}

TEST_F(ScrollViewTest, ADragOnAButtonScrollsInsteadOfClicking) {
    const glm::vec2 onButton = button->Owner().Find<engine::UiRect>()->WorldCenter();
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    Pointer(PointerEvent::Down(onButton));
    Pointer(PointerEvent::Move(onButton + glm::vec2(4, 0)));
    Pointer(PointerEvent::Up(onButton + glm::vec2(4, 0)));
    EXPECT_EQ(clicks, 2) << "a wobble under the threshold is still a click";

    // The drag starts at -30 and is let go at -10, which asks for +20 and is clamped to 0. Coming
    // back close to the press point does not restore the click once a drag has begun.
    Pointer(PointerEvent::Down(onButton));
    Pointer(PointerEvent::Move(onButton + glm::vec2(-30, 0)));
    Pointer(PointerEvent::Move(onButton + glm::vec2(-10, 0)));
    Pointer(PointerEvent::Up(onButton + glm::vec2(-10, 0)));
    EXPECT_EQ(clicks, 2);
    EXPECT_FLOAT_EQ(X(), 0.0f) << "dragged left 20 and back right 20 from where the drag began";
}

TEST_F(ScrollViewTest, InertiaCarriesAReleasedDragAndDecelerates) {
    Pointer(PointerEvent::Down(centre));
    // Moves run from -15 to -60 in steps of 5, one per frame, so the pointer has a steady speed
    // when it is released.
    for (int i = 1; i <= 10; ++i) {
        Pointer(PointerEvent::Move(centre - glm::vec2(10.0f + 5.0f * static_cast<float>(i), 0)));
    }
    // Queued without running a frame, unlike Pointer(), so the offset can be read before the
    // release frame adds the first step of coasting.
    ui->QueuePointer(PointerEvent::Up(centre - glm::vec2(60, 0)));
    const float released = X();
    EXPECT_FLOAT_EQ(released, -45.0f) << "the drag began 15 units out, at the first move past the threshold";
    Frames(1);
    const float v0 = view->Velocity().x;
    EXPECT_LT(v0, -100.0f) << "moving at several units a frame when let go";
    EXPECT_LT(X(), released);

    // The deceleration rate is the share of velocity left after one second; its 60th root is the
    // share left after one frame at 60 frames a second.
    const float perFrame = std::pow(view->decelerationRate, 1.0f / 60.0f);
    float previous = X();
    float v = v0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_NEAR(view->Velocity().x, v * perFrame, 1e-3f);
        // The position advances by the velocity already decayed in this frame, so using the
        // previous velocity here would miss the tolerance.
        EXPECT_NEAR(X(), previous + view->Velocity().x / 60.0f, 1e-3f);
        v = view->Velocity().x;
        previous = X();
    }
    // Velocity has to reach exactly zero, not just fade towards it. The distance check that
    // follows also needs the coast to end short of -600, since hitting the bound would cut it off.
    FramesUntil([&] { return view->Velocity().x == 0.0f; }, 600);
    EXPECT_EQ(view->Velocity().x, 0.0f);
    // The coast is finite: about v / ln(rate) beyond the release point.
    EXPECT_NEAR(X() - released, v0 / std::log(1.0f / view->decelerationRate), std::abs(v0) * 0.05f);
}

TEST_F(ScrollViewTest, AFlingStopsAtTheBoundWithoutInertiaBeyondIt) {
    // At 60 frames a second this is about 333 units a frame before decay, enough to cross the
    // 600-unit range within the three frames.
    view->SetVelocity({-20000.0f, 0.0f});
    Frames(3);
    EXPECT_FLOAT_EQ(X(), -600.0f);
    EXPECT_FLOAT_EQ(view->Velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(view->HorizontalNormalizedPosition(), 1.0f);

    view->inertia = false;
    // Points away from the bound, so clamping cannot be what holds the content still; only the
    // disabled inertia can.
    view->SetVelocity({5000.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(X(), -600.0f) << "no inertia: no coasting";
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewStaysPinnedByItsPivot) {
    // Content 300 wide at offset 50 would still fit inside the 400-unit view, yet the next frame
    // pulls it back to 0 without any pointer input.
    content->size.x = 300;
    content->SetAnchoredPosition({50, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 0.0f) << "pulled back so its pivot side lines up with the view";
    Pointer(PointerEvent::Down(centre));
    Pointer(PointerEvent::Move(centre + glm::vec2(-100, 0)));
    EXPECT_FLOAT_EQ(X(), 0.0f);
    Pointer(PointerEvent::Up(centre + glm::vec2(-100, 0)));
}

TEST_F(ScrollViewTest, TheWheelScrolls) {
    Pointer(PointerEvent::Wheel(centre, {0, -2}));
    EXPECT_FLOAT_EQ(X(), -2.0f * view->wheelStep) << "a horizontal-only view scrolls sideways";
    Pointer(PointerEvent::Wheel(centre, {0, 100}));
    EXPECT_FLOAT_EQ(X(), 0.0f);
    // The point is 300 above the centre while the view reaches only 100. The wheel turns in the
    // direction that could move content resting at 0, so an unchanged offset shows the event was
    // ignored.
    Pointer(PointerEvent::Wheel(Screen({0, 300}), {0, -2}));
    EXPECT_FLOAT_EQ(X(), 0.0f) << "only over the view";
}

}  // namespace
}  // namespace qm::test
