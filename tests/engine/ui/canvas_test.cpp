/*
 * Checks how a canvas turns a screen size into a scale factor and how its children follow. Each
 * test sets the screen size and forces a layout update, so results can be read without running a
 * frame. The parameterized suite compares the factor, the canvas size in its own units and the
 * corners of a stretched child with a table. The other tests cover the rectangle a canvas adds to
 * its object and a corner-anchored child at several resolutions.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

struct ScaleCase {
    const char* name;
    glm::vec2 screen;
    // 0 takes the width ratio to the 1920x1080 reference, 1 the height ratio, and values between
    // blend the two.
    float match;
    bool scaleWithScreen;
    float scale;
};

class CanvasScaling : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaling, ScaleFactorBlendsWidthAndHeightRatios) {
    const ScaleCase& c = GetParam();
    engine::SceneObject& canvasObject = MakeCanvas();
    auto& canvas = *canvasObject.Find<engine::Canvas>();
    canvas.matchWidthOrHeight = c.match;
    canvas.scaleFromReference = c.scaleWithScreen;
    engine::UiRect& full = MakeRect(canvasObject, "Full", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
    ui->SetScreenSize(c.screen);
    ui->ForceLayoutUpdate();

    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
    // The canvas spans the screen in its own units, so a stretched child covers the screen exactly.
    ExpectNear(canvasObject.Find<engine::UiRect>()->RectSize(), c.screen / c.scale, 1e-2f);
    const auto corners = full.WorldCorners();
    ExpectNear(corners[0], {0.0f, 0.0f}, 1e-2f);
    ExpectNear(corners[2], c.screen, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasScaling,
                         ::testing::Values(ScaleCase{"Reference", {1920, 1080}, 0.0f, true, 1.0f},
                                           ScaleCase{"DoubleSize", {3840, 2160}, 0.3f, true, 2.0f},
                                           ScaleCase{"Smaller", {1280, 720}, 1.0f, true, 2.0f / 3.0f},
                                           ScaleCase{"WideMatchWidth", {2400, 1080}, 0.0f, true, 1.25f},
                                           ScaleCase{"WideMatchHeight", {2400, 1080}, 1.0f, true, 1.0f},
                                           ScaleCase{"WideHalfway", {2400, 1080}, 0.5f, true, 1.1180340f},
                                           ScaleCase{"PortraitMatchWidth", {1080, 1920}, 0.0f, true, 0.5625f},
                                           ScaleCase{
                                               "PortraitMatchHeight", {1080, 1920}, 1.0f, true, 1.7777778f},
                                           ScaleCase{"PortraitHalfway", {1080, 1920}, 0.5f, true, 1.0f},
                                           ScaleCase{"ConstantPixels", {2400, 1080}, 0.0f, false, 1.0f}),
                         CaseName());

TEST_F(UiFixture, ACanvasWithoutARectangleGetsOne) {
    engine::SceneObject& o = scene->CreateObject("Bare");
    o.Attach<engine::Canvas>();
    EXPECT_NE(o.Find<engine::UiRect>(), nullptr);
}

TEST_F(UiFixture, AnchoredChildrenKeepTheirScreenPlaceAcrossResolutions) {
    engine::SceneObject& canvasObject = MakeCanvas();
    // Matching height alone makes the factor screen.y / 1080, which the expected positions below
    // rely on.
    canvasObject.Find<engine::Canvas>()->matchWidthOrHeight = 1.0f;
    // A 100-unit square in the top-right corner, 20 units in.
    engine::UiRect& corner =
        MakeRect(canvasObject, "Corner", RectSpec{{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100}});
    for (const glm::vec2 screen : {glm::vec2(1920, 1080), glm::vec2(2400, 1080), glm::vec2(960, 540)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        ui->SetScreenSize(screen);
        ui->ForceLayoutUpdate();
        const float scale = screen.y / 1080.0f;
        // The pivot is the square's own top-right corner, so that corner sits 20 units in and the
        // opposite one 20 + 100 = 120. At 960x540 the scale is 0.5, giving (950, 530) and (900,
        // 480).
        ExpectNear(corner.WorldCorners()[2], screen - glm::vec2(20.0f) * scale, 1e-2f);
        ExpectNear(corner.WorldCorners()[0], screen - glm::vec2(120.0f) * scale, 1e-2f);
    }
}

}  // namespace
}  // namespace qm::test
