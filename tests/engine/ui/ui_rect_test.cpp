/*
 * Checks how anchors, pivot, offset and size become a rectangle, and how that rectangle stays in
 * step with its transform. Layout turns the authored fields into a transform position and bounds,
 * so tests that edit fields or transforms force a layout pass before reading most results.
 * Expected values are in canvas units with the origin at the centre and y pointing up; world
 * values are screen pixels. Later tests cover reparenting, rotated and scaled parents, and a
 * canvas whose reference resolution differs from the screen.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using engine::Rect;
using engine::UiRect;

// One placement: the authored fields of a child and the bounds they must produce.
struct PlacementCase {
    const char* name;
    RectSpec recipe;
    Rect expected;  // in canvas space, inside a 400×200 panel centred on the canvas
};

class UiRectPlacement : public UiFixture, public ::testing::WithParamInterface<PlacementCase> {};

// Checks the same rectangle through several views, so a fault in one conversion cannot hide behind
// the others.
TEST_P(UiRectPlacement, AnchorsPivotAndSizePlaceTheRectangle) {
    const PlacementCase& c = GetParam();
    engine::SceneObject& canvas = MakeCanvas();
    UiRect& panel =
        MakeRect(canvas, "Panel", RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400.0f, 200.0f}});
    UiRect& rect = MakeRect(panel.Owner(), "Child", c.recipe);
    ui->ForceLayoutUpdate();

    const Rect got = rect.CanvasRect();
    ExpectNear(got.min, c.expected.min);
    ExpectNear(got.size, c.expected.size);
    ExpectNear(rect.RectSize(), c.expected.size);
    // World positions are canvas positions shifted by half the screen, because canvas units equal
    // pixels here.
    ExpectNear(rect.WorldCenter(), Screen(c.expected.Center()));
    // The pivot is the origin of the rectangle's own space.
    ExpectNear(rect.LocalRect().min, -c.recipe.pivot * c.expected.size);
}

// The panel spans -200 to 200 and -100 to 100. Size is added to the anchor span: for the inset
// case 400 - 20 = 380 and 200 - 40 = 160. The offset runs from the anchor point to the pivot: in
// the top right case the pivot lands at (200 - 5, 100 - 5) = (195, 95), and a 50-unit square
// hanging from its upper right corner starts at (145, 45). With anchors at 0.25 and 0.75 the span
// is 200, and a size of 100 makes it 300.
INSTANTIATE_TEST_SUITE_P(
    Table, UiRectPlacement,
    ::testing::Values(
        PlacementCase{"PointAtCentre",
                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
                      {{-50, -25}, {100, 50}}},
        PlacementCase{
            "BottomLeftCorner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {{-190, -80}, {100, 50}}},
        PlacementCase{"StretchedOverTheParent",
                      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                      {{-200, -100}, {400, 200}}},
        PlacementCase{"StretchedWithInset",
                      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}},
                      {{-190, -80}, {380, 160}}},
        PlacementCase{"TopStrip", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}}, {{-200, 70}, {400, 30}}},
        PlacementCase{"TopRightWithPivotInTheCorner",
                      {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}},
                      {{145, 45}, {50, 50}}},
        PlacementCase{"StretchedAlongXPivotLeft",
                      {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {10, 0}, {-20, 40}},
                      {{-190, -20}, {380, 40}}},
        PlacementCase{"LargerThanTheSpan",
                      {{0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {100, 0}},
                      {{-150, -100}, {300, 200}}}),
    CaseName());

class UiRectTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        panel = &MakeRect(*canvas, "Panel",
                          RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400.0f, 200.0f}});
    }
    engine::SceneObject* canvas = nullptr;
    UiRect* panel = nullptr;
};

TEST_F(UiRectTest, TheTransformFollowsAndAMovedTransformMovesTheRectangle) {
    UiRect& child =
        MakeRect(panel->Owner(), "Child", RectSpec{{0, 0}, {0, 0}, {0.5f, 0.5f}, {30, 40}, {20, 20}});
    ui->ForceLayoutUpdate();
    // The pivot sits at the anchor (panel's lower-left, -200,-100) plus the anchored position.
    const glm::vec3 local = child.GetTransform().LocalPosition();
    // -200 + 30 = -170 and -100 + 40 = -60.
    ExpectNear(glm::vec2(local), {-170.0f, -60.0f});

    // What a position tween does: move the transform; the rectangle follows it.
    child.GetTransform().SetLocalPosition({-150.0f, -50.0f, 0.0f});
    // This pass reads the moved transform back into the offset: -150 + 200 = 50 and -50 + 100 =
    // 50. It must not overwrite the transform from the old offset.
    ui->ForceLayoutUpdate();
    ExpectNear(child.anchorOffset, {50.0f, 50.0f});
    ExpectNear(child.WorldCenter(), Screen({-150.0f, -50.0f}));

    // And the other way: a new anchored position moves the transform at once.
    child.SetAnchoredPosition({0.0f, 0.0f});
    // No layout pass in between: the setter updates the transform itself, here to the anchor
    // corner.
    ExpectNear(glm::vec2(child.GetTransform().LocalPosition()), {-200.0f, -100.0f});
}

TEST_F(UiRectTest, ReparentingKeepsTheWorldPlaceAndRebasesTheAnchoredPosition) {
    UiRect& other = MakeRect(*canvas, "Other", RectSpec{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 300}});
    UiRect& child = MakeRect(panel->Owner(), "Child",
                             RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {20, 20}});
    ui->ForceLayoutUpdate();
    const glm::vec2 before = child.WorldCenter();

    // The true argument asks for the world place to be kept, so the offset has to change instead.
    child.Owner().SetParent(&other.Owner(), true);
    ui->ForceLayoutUpdate();
    // The child's anchors stay at the middle of its parent, now Other, whose centre is at (-710,
    // -290), so the offset becomes (720, 290).
    ExpectNear(child.WorldCenter(), before);
    // Canvas point (10, 0) measured from Other's centre anchor at (-960+100+150, -540+100+150).
    ExpectNear(child.anchorOffset, glm::vec2(10.0f, 0.0f) - glm::vec2(-710.0f, -290.0f));
}

TEST_F(UiRectTest, ConversionsFollowScaleAndRotationOfTheParents) {
    // Scale and rotation sit on the parent, so the child's results show that conversions walk up
    // the hierarchy.
    panel->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    panel->GetTransform().SetLocalEulerDegrees({0.0f, 0.0f, 90.0f});
    UiRect& child = MakeRect(panel->Owner(), "Child",
                             RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {20, 10}});
    ui->ForceLayoutUpdate();

    // Child's centre: 10 units right of the panel's pivot, turned a quarter left and doubled.
    ExpectNear(child.WorldCenter(), Screen({0.0f, 20.0f}), 1e-2f);
    ExpectNear(child.WorldToLocal(Screen({0.0f, 20.0f})), {0.0f, 0.0f}, 1e-2f);
    // An arbitrary point outside the child: converting there and back must work anywhere, not just
    // within the rectangle.
    const glm::vec2 p{1234.5f, 321.0f};
    ExpectNear(child.LocalToWorld(child.WorldToLocal(p)), p, 1e-2f);
    // Rotated by 90°, the 20×10 rectangle's canvas bounds are 20 wide and 40 tall after scaling.
    ExpectNear(child.CanvasRect().size, {20.0f, 40.0f}, 1e-2f);
    // The turned and scaled child reaches 20 units above its centre, so 19 is inside and 21 is
    // outside. Without the rotation it would reach only 10, and the first check would fail.
    EXPECT_TRUE(child.ContainsWorldPoint(Screen({0.0f, 20.0f + 19.0f})));
    EXPECT_FALSE(child.ContainsWorldPoint(Screen({0.0f, 20.0f + 21.0f})));
}

TEST_F(UiRectTest, FieldsAreReadFromContentThroughTheSceneLoader) {
    WriteBuildList({"Main", "Menu"});
    WriteContent("scenes/Menu.scene.json", R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas", "fields": {"referenceResolution": [960, 540]}}],
   "children": [
    {"id": 2, "name": "Bar", "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                    "anchorOffset": [0, -10], "size": [-40, 60]}}]}]}]})");
    ASSERT_TRUE(E().Scenes().LoadBuildList());
    ASSERT_NE(E().Scenes().LoadSceneNow("Menu"), nullptr);
    ui->ForceLayoutUpdate();
    auto* bar = E().FindByPath("Menu:/Canvas/Bar")->Find<UiRect>();
    ASSERT_NE(bar, nullptr);
    // Canvas of 960×540 units scaled by 2 onto the 1920×1080 screen.
    const Rect canvasRect = bar->CanvasRect();
    // The canvas is 540 high, so its top edge is at 270; the bar hangs 10 below that and is 60
    // tall, which puts its lower edge at 200. Its width is 960 - 40 = 920.
    ExpectNear(canvasRect.min, {-460.0f, 270.0f - 10.0f - 60.0f});
    ExpectNear(canvasRect.size, {920.0f, 60.0f});
    const auto corners = bar->WorldCorners();
    // Index 1 is the upper left corner and index 3 the lower right. They are in pixels, so the
    // canvas insets double: 20 at the sides becomes 40, the gap of 10 becomes 20, and the lower
    // edge lies 2 * 70 = 140 below the top.
    ExpectNear(corners[1], {40.0f, 1080.0f - 20.0f});
    ExpectNear(corners[3], {1880.0f, 1080.0f - 140.0f});
}

}  // namespace
}  // namespace qm::test
