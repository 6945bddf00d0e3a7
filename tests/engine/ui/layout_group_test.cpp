/*
 * Checks where row and column layouts put their children and how a fitted container takes its size
 * from them. The parameterized suite configures a horizontal layout from a table, forces an update
 * and compares the children's canvas rectangles with worked-out positions. The remaining tests
 * stack buttons in a column, exempt a child from the layout, and let text drive the size of a row.
 * Forced updates make the new positions available at once, including to hit testing.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/horizontal_layout.h"
#include "engine/ui/layout/layout_hint.h"
#include "engine/ui/layout/vertical_layout.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using engine::Alignment;
using engine::Rect;

struct Placed {
    float x, y, w, h;  // canvas-space lower-left corner and size
};

// Control lets the layout set a child's size from what it asks for; expand shares out the space
// left over. With both on, children grow into their share; with expand alone they keep their size
// and are centred in a wider slot.
struct RowCase {
    const char* name;
    float spacing;
    // Listed as left, right, top, bottom. {20, 0, 5, 0} moves an upper-left start from (-300, 50)
    // to (-280, 45), so a child 50 tall has its lower edge at y = -5.
    engine::Padding padding;
    Alignment alignment;
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    std::vector<Placed> expected;
};

// A 600×100 row centred on the canvas (so it spans x -300..300, y -50..50) with children of
// 100×50, 150×60 and 50×40; the middle one asks for 200×80 when its size is controlled.
class RowLayout : public UiFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowLayout, PlacesChildrenWithSpacingPaddingAndAlignment) {
    const RowCase& c = GetParam();
    engine::UiRect& row =
        MakeRect(MakeCanvas(), "Row", RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 100}});
    auto& layout = row.Owner().Attach<engine::HorizontalLayout>();
    layout.spacing = c.spacing;
    layout.padding = c.padding;
    layout.childAlignment = c.alignment;
    layout.controlChildWidth = c.controlWidth;
    layout.controlChildHeight = c.controlHeight;
    layout.expandChildWidth = c.expandWidth;
    layout.expandChildHeight = c.expandHeight;
    std::vector<engine::UiRect*> children;
    for (const glm::vec2 size : {glm::vec2(100, 50), glm::vec2(150, 60), glm::vec2(50, 40)}) {
        // The uneven pivot makes sure the layout positions a child's edges: code that took the
        // pivot for a corner or the centre would be off in these results.
        children.push_back(&MakeRect(row.Owner(), "Child" + std::to_string(children.size()),
                                     RectSpec{{}, {}, {0.3f, 0.7f}, {}, size}));
    }
    // The hint matters just when the layout controls sizes. Otherwise the child keeps its own
    // 150x60, as the first four table rows expect.
    auto& element = children[1]->Owner().Attach<engine::LayoutHint>();
    element.preferredWidth = 200;
    element.preferredHeight = 80;
    layout.ForceLayoutUpdate();

    // Stops the test on a mismatch, because the loop below indexes the expected list by child.
    ASSERT_EQ(c.expected.size(), children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "child " << i);
        const Rect r = children[i]->CanvasRect();
        ExpectNear(r.min, {c.expected[i].x, c.expected[i].y});
        ExpectNear(r.size, {c.expected[i].w, c.expected[i].h});
    }
}

// In the last case the children ask for 0, 200 and 0 of 600 units, so the spare 400 splits into
// three shares of 133.3 and the widths become 133.3, 333.3 and 133.3, all at the full height of
// 100. In "ControlledSizes" the empty children have no width but still count for spacing: the
// middle one starts at -300 + 0 + 10 = -290 and the last at -290 + 200 + 10 = -80.
INSTANTIATE_TEST_SUITE_P(
    Table, RowLayout,
    ::testing::Values(RowCase{"UpperLeft",
                              10,
                              {20, 0, 5, 0},
                              Alignment::UpperLeft,
                              false,
                              false,
                              false,
                              false,
                              {{-280, -5, 100, 50}, {-170, -15, 150, 60}, {-10, 5, 50, 40}}},
                      // 580×95 inside the padding; the 320-wide row is centred, 130 spare on each side.
                      RowCase{"MiddleCenter",
                              10,
                              {20, 0, 5, 0},
                              Alignment::MiddleCenter,
                              false,
                              false,
                              false,
                              false,
                              {{-150, -27.5f, 100, 50}, {-40, -32.5f, 150, 60}, {120, -22.5f, 50, 40}}},
                      RowCase{"LowerRight",
                              0,
                              {0, 10, 0, 10},
                              Alignment::LowerRight,
                              false,
                              false,
                              false,
                              false,
                              {{-10, -40, 100, 50}, {90, -40, 150, 60}, {240, -40, 50, 40}}},
                      // Expanding without control shares the 300 spare units between the slots (200, 250 and
                      // 150 wide) and centres each child in its slot.
                      RowCase{"ExpandSpreadsSlots",
                              0,
                              {},
                              Alignment::UpperCenter,
                              false,
                              false,
                              true,
                              false,
                              {{-250, 0, 100, 50}, {-50, -10, 150, 60}, {200, 10, 50, 40}}},
                      // Controlled: plain children ask for nothing, the middle one for 200×80.
                      RowCase{"ControlledSizes",
                              10,
                              {},
                              Alignment::UpperLeft,
                              true,
                              true,
                              false,
                              false,
                              {{-300, 50, 0, 0}, {-290, -30, 200, 80}, {-80, 50, 0, 0}}},
                      RowCase{"ControlledAndExpanded",
                              0,
                              {},
                              Alignment::UpperLeft,
                              true,
                              true,
                              true,
                              true,
                              {{-300, -50, 400.0f / 3, 100},
                               {-300 + 400.0f / 3, -50, 200 + 400.0f / 3, 100},
                               {-100 + 800.0f / 3, -50, 400.0f / 3, 100}}}),
    CaseName());

class LayoutTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
    }
    engine::SceneObject* canvas = nullptr;
};

TEST_F(LayoutTest, AColumnStacksDownwardsAndAForcedUpdateIsImmediate) {
    engine::UiRect& column =
        MakeRect(*canvas, "Menu", RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 400}});
    auto& layout = column.Owner().Attach<engine::VerticalLayout>();
    layout.spacing = 20;
    layout.padding.top = 10;
    layout.childAlignment = Alignment::UpperCenter;
    engine::Button& play = MakeButton(column.Owner(), "Play", {}, {160, 60});
    engine::Button& quit = MakeButton(column.Owner(), "Quit", {}, {160, 60});
    Frames(1);
    // Read from the column's top at 200: padding 10, Play 60, spacing 20, then half of Quit's 60,
    // which puts its centre at y = 80.
    ExpectNear(quit.Owner().Find<engine::UiRect>()->WorldCenter(), Screen({0, 200 - 10 - 60 - 20 - 30}));

    // A button added and one hidden during a frame: positions are current right after the update.
    engine::Button& shop = MakeButton(column.Owner(), "Shop", {}, {160, 60});
    // Sibling order is stacking order, so index 0 puts Shop at the top of the column.
    shop.Owner().MoveToIndex(0);
    // A hidden child gives up both its slot and its spacing. Shop takes the place Play had, which
    // is why Quit is expected where it was before.
    play.Owner().SetActive(false);
    layout.ForceLayoutUpdate();
    ExpectNear(shop.Owner().Find<engine::UiRect>()->WorldCenter(), Screen({0, 200 - 10 - 30}));
    ExpectNear(quit.Owner().Find<engine::UiRect>()->WorldCenter(), Screen({0, 200 - 10 - 60 - 20 - 30}));
    EXPECT_TRUE(ui->ClickAt(quit.Owner())) << "hit testing sees the new layout at once";
}

TEST_F(LayoutTest, IgnoredChildrenKeepTheirPlace) {
    engine::UiRect& row =
        MakeRect(*canvas, "Row", RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 100}});
    row.Owner().Attach<engine::HorizontalLayout>();
    // Anchored and pivoted at the row's top-right corner (300, 50), so with a size of 30 its
    // lower-left corner is (270, 20).
    engine::UiRect& badge =
        MakeRect(row.Owner(), "Badge", RectSpec{{1, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 30}});
    badge.Owner().Attach<engine::LayoutHint>().ignoreLayout = true;
    // The badge comes first among the children. If it still took a slot, this item would start at
    // least 30 units further right than -300.
    engine::UiRect& item = MakeRect(row.Owner(), "Item", RectSpec{{}, {}, {0.5f, 0.5f}, {}, {100, 100}});
    ui->ForceLayoutUpdate();
    ExpectNear(badge.CanvasRect().min, {270, 20});
    ExpectNear(item.CanvasRect().min, {-300, -50});
}

TEST_F(LayoutTest, AFitToContentGrowsARowWithItsChildrenAndText) {
    // The anchor and pivot sit at the middle of the left edge, so the row grows to the right from
    // x = -960 and evenly up and down. The 10x10 size is a placeholder that the fitter replaces.
    engine::UiRect& row =
        MakeRect(*canvas, "Content", RectSpec{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {10, 10}});
    auto& layout = row.Owner().Attach<engine::HorizontalLayout>();
    layout.spacing = 10;
    layout.padding = engine::Padding{20, 20, 5, 5};
    // Control lets the texts take the size they ask for instead of the one their rectangles were
    // created with.
    layout.controlChildWidth = true;
    layout.controlChildHeight = true;
    auto& fitter = row.Owner().Attach<engine::FitToContent>();
    fitter.horizontalFit = engine::FitMode::Preferred;
    fitter.verticalFit = engine::FitMode::Preferred;
    for (const char* label : {"Play", "Options"}) {
        auto& text = MakeRect(row.Owner(), label).Owner().Attach<engine::Text>();
        text.text = label;
        text.fontSize = 20;
    }
    ui->ForceLayoutUpdate();
    // Approximate metrics: 0.5 × 20 per character wide, 1.2 × 20 a line tall.
    ExpectNear(row.RectSize(), {20 + 40 + 10 + 70 + 20, 5 + 24 + 5});
    ExpectNear(row.CanvasRect().min, {-960, -17});

    auto& more = MakeRect(row.Owner(), "Quit").Owner().Attach<engine::Text>();
    more.text = "Quit";
    more.fontSize = 20;
    ui->ForceLayoutUpdate();
    // The new label adds one spacing of 10 and its own 4 x 10 = 40, for a width of 210.
    EXPECT_FLOAT_EQ(row.RectSize().x, 160 + 10 + 40);
}

}  // namespace
}  // namespace qm::test
