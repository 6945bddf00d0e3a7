/*
 * Checks which object lies under a screen point and whether a click there reaches its widget. Sort
 * order, sibling order, masks, transforms and canvas groups decide what is on top, and the tests
 * vary these around one button and one image that partly covers it. Two routes are compared: raw
 * down, move and up events, and ProbeClick and ClickAt, which aim at a widget's centre and report
 * a reason when refused. A click counter on the button shows whether a press got through.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using engine::PointerEvent;

// A canvas with a panel holding a 200×200 button "Back" at the centre and a later sibling image
// "Front" (100×100, 50 to the right) that covers the button's right part and its centre.
class HitTest : public UiFixture {
  public:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        panel = &MakeRect(*canvas, "Panel", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}).Owner();
        back = &MakeButton(*panel, "Back", {0, 0}, {200, 200});
        back->ClickListeners().Add([this] { ++backClicks; });
        front = &MakeImage(*panel, "Front",
                           RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {100, 100}});
    }

    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* panel = nullptr;
    engine::Button* back = nullptr;
    engine::Image* front = nullptr;
    int backClicks = 0;
};

TEST_F(HitTest, LaterSiblingsAndChildrenAreAboveEarlierOnes) {
    EXPECT_EQ(ui->ObjectAt(Screen({50, 0})), &front->Owner());
    EXPECT_EQ(ui->ObjectAt(Screen({-50, 0})), &back->Owner());
    EXPECT_EQ(ui->ObjectAt(Screen({0, 150})), nullptr) << "outside every graphic";

    // Front still overlaps this point, but as the first sibling it now lies beneath Back.
    front->Owner().MoveToFirst();
    EXPECT_EQ(ui->ObjectAt(Screen({50, 0})), &back->Owner());

    // A child draws above its parent whatever the sibling order around them.
    engine::Image& badge = MakeImage(back->Owner(), "Badge",
                                     RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 0}, {20, 20}});
    EXPECT_EQ(ui->ObjectAt(Screen({60, 0})), &badge.Owner());
}

TEST_F(HitTest, CanvasSortOrderComesBeforeTreeOrder) {
    engine::SceneObject& high = MakeCanvas("High", 5);
    engine::Image& highImage = MakeImage(high, "Cover", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
    engine::SceneObject& low = MakeCanvas("Low", 0);
    engine::Image& lowImage = MakeImage(low, "Cover", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});

    EXPECT_EQ(ui->ObjectAt(Screen({-50, 0})), &highImage.Owner());
    // Changing the field is enough: the next hit test and draw list use the new order without a
    // frame in between.
    high.Find<engine::Canvas>()->sortOrder = -1;
    // Now below both "Canvas" and "Low"; of those two, with equal order, the later root wins.
    EXPECT_EQ(ui->ObjectAt(Screen({-50, 0})), &lowImage.Owner());
    // The list runs from bottom to top, so the canvas at -1 comes first and the topmost image
    // last.
    const auto& drawn = ui->DrawList();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().graphic, &highImage);
    EXPECT_EQ(drawn.back().graphic, &lowImage);
}

// Declared ahead because ProbeCase names the fixture in a function pointer, while the fixture
// needs ProbeCase complete as its parameter type.
class ProbeReasons;

struct ProbeCase {
    const char* name;
    // A plain function pointer, so a table entry can use a lambda only if it captures nothing;
    // whatever it needs comes through the fixture reference.
    void (*arrange)(ProbeReasons&);
    const char* reason;  // empty: the click reaches the button
};

// Re-exports the two factory helpers as public so that the arrange functions can call them.
class ProbeReasons : public HitTest, public ::testing::WithParamInterface<ProbeCase> {
  public:
    using HitTest::MakeButton;
    using HitTest::MakeRect;
};

TEST_P(ProbeReasons, ClickAtTheCentreReachesTheWidgetOrSaysWhyNot) {
    const ProbeCase& c = GetParam();
    // Front starts switched off so that a case is decided by its own arrangement alone; "Covered"
    // switches it back on.
    front->Owner().SetActive(false);
    c.arrange(*this);
    const engine::ClickResult probe = ui->ProbeClick(back->Owner());
    EXPECT_EQ(probe.reason, c.reason);
    EXPECT_EQ(probe.ok, std::string(c.reason).empty());

    // The probe must be free of side effects. Had it pressed the button too, the counter would
    // read 2 here instead of 1.
    const engine::ClickResult click = ui->ClickAt(back->Owner());
    EXPECT_EQ(click.reason, probe.reason);
    EXPECT_EQ(backClicks, probe.ok ? 1 : 0) << "a refused click presses nothing";
}

// Reasons are compared as full text, including scene and object names, so renaming a fixture
// object or rewording a message means updating this table. Positions in them are screen pixels:
// the canvas centre is (960, 540) on a 1920x1080 screen.
INSTANTIATE_TEST_SUITE_P(
    Table, ProbeReasons,
    ::testing::Values(
        ProbeCase{"Reachable", [](ProbeReasons&) {}, ""},
        ProbeCase{"ALabelOnTheButtonBelongsToIt",
                  [](ProbeReasons& h) {
                      // The pointer hits the label first, but as a child of Back it passes the
                      // click on to the button instead of covering it.
                      engine::SceneObject& label = h.MakeRect(h.back->Owner(), "Label").Owner();
                      label.Attach<engine::Text>().raycastTarget = true;
                  },
                  ""},
        ProbeCase{"Covered", [](ProbeReasons& h) { h.front->Owner().SetActive(true); },
                  "Main:/Canvas/Panel/Back is covered by Main:/Canvas/Panel/Front"},
        ProbeCase{"CoveredByANonInteractableButton",
                  [](ProbeReasons& h) {
                      // Being unpressable does not make a widget transparent: it still covers what
                      // lies beneath.
                      h.MakeButton(*h.panel, "Lid", {0, 0}, {50, 50}).interactable = false;
                  },
                  "Main:/Canvas/Panel/Back is covered by Main:/Canvas/Panel/Lid"},
        ProbeCase{"Inactive", [](ProbeReasons& h) { h.back->Owner().SetActive(false); },
                  "Main:/Canvas/Panel/Back is inactive"},
        ProbeCase{"ParentInactive", [](ProbeReasons& h) { h.panel->SetActive(false); },
                  "Main:/Canvas/Panel/Back is inactive"},
        ProbeCase{"ButtonDisabled", [](ProbeReasons& h) { h.back->SetEnabled(false); },
                  "Main:/Canvas/Panel/Back is inactive: its Button is disabled"},
        ProbeCase{"NotInteractable", [](ProbeReasons& h) { h.back->interactable = false; },
                  "Main:/Canvas/Panel/Back is not interactable"},
        ProbeCase{
            "GroupNotInteractable",
            [](ProbeReasons& h) { h.panel->Attach<engine::CanvasGroup>().interactable = false; },
            "Main:/Canvas/Panel/Back is not interactable: the canvas group on Main:/Canvas/Panel is not "
            "interactable"},
        ProbeCase{"GroupLetsThePointerThrough",
                  [](ProbeReasons& h) { h.panel->Attach<engine::CanvasGroup>().blocksPointer = false; },
                  "Main:/Canvas/Panel/Back lets the pointer through: the canvas group on Main:/Canvas/Panel "
                  "does not "
                  "block it"},
        ProbeCase{"DisabledGroupsDoNotCount",
                  [](ProbeReasons& h) {
                      auto& group = h.panel->Attach<engine::CanvasGroup>();
                      // This would refuse the click if the group were enabled.
                      group.interactable = false;
                      group.SetEnabled(false);
                  },
                  ""},
        ProbeCase{"NoPointerTarget", [](ProbeReasons& h) { h.back->targetGraphic->raycastTarget = false; },
                  "Main:/Canvas/Panel/Back takes no pointer at its centre (960.0, 540.0): no pointer-target "
                  "graphic is "
                  "there"}),
    CaseName());

TEST_F(HitTest, AnObjectWithoutAWidgetCannotBeClicked) {
    // Front is active and on top at its centre, so the refusal is about the missing widget, not
    // about reach.
    EXPECT_EQ(ui->ProbeClick(front->Owner()).reason,
              "Main:/Canvas/Panel/Front has no button, toggle or slider to click");
}

TEST_F(HitTest, PressAndReleaseOnTheSameWidgetIsAClick) {
    const glm::vec2 left = Screen({-50, 0});
    Tap(left);
    EXPECT_EQ(backClicks, 1);

    // Released over another graphic: no click.
    Pointer(PointerEvent::Down(left));
    Pointer(PointerEvent::Move(Screen({50, 0})));
    Pointer(PointerEvent::Up(Screen({50, 0})));
    EXPECT_EQ(backClicks, 1);

    // Pressed on the cover, released on the button: no click either.
    Pointer(PointerEvent::Down(Screen({50, 0})));
    Pointer(PointerEvent::Up(left));
    EXPECT_EQ(backClicks, 1);

    // Wandering off and back before the release still clicks (no drag handler takes it).
    Pointer(PointerEvent::Down(left));
    Pointer(PointerEvent::Move(Screen({-50, 300})));
    Pointer(PointerEvent::Move(left));
    Pointer(PointerEvent::Up(left));
    EXPECT_EQ(backClicks, 2);
}

TEST_F(HitTest, ClicksRouteThroughCanvasGroups) {
    // A full-screen dimmer above the button, in a group of its own.
    engine::SceneObject& overlay =
        MakeRect(*canvas, "Overlay", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}).Owner();
    auto& overlayGroup = overlay.Attach<engine::CanvasGroup>();
    MakeImage(overlay, "Dim", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
    const glm::vec2 left = Screen({-50, 0});

    Tap(left);
    EXPECT_EQ(backClicks, 0) << "the dimmer blocks the pointer";
    EXPECT_EQ(ui->ProbeClick(back->Owner()).reason,
              "Main:/Canvas/Panel/Back is covered by Main:/Canvas/Overlay/Dim");

    overlayGroup.blocksPointer = false;
    Tap(left);
    EXPECT_EQ(backClicks, 1) << "a non-blocking group lets the press through to the button";

    auto& panelGroup = panel->Attach<engine::CanvasGroup>();
    // The press still lands on Back, which now ignores it, so the counter stays at 1.
    panelGroup.interactable = false;
    Tap(left);
    EXPECT_EQ(backClicks, 1) << "a non-interactable group switches the button off";
    EXPECT_FALSE(back->IsInteractable());

    panelGroup.interactable = true;
    Tap(left);
    EXPECT_EQ(backClicks, 2);
}

TEST_F(HitTest, AWidgetThatCannotBePressedStillSwallowsThePress) {
    front->Owner().SetActive(false);
    // Lid reaches 25 units from the centre: the tap at (0, 0) lands on it, the one at (-60, 0) on
    // Back alone.
    engine::Button& lid = MakeButton(*panel, "Lid", {0, 0}, {50, 50});
    int lidClicks = 0;
    lid.ClickListeners().Add([&] { ++lidClicks; });
    lid.interactable = false;
    Tap(Screen({0, 0}));
    EXPECT_EQ(lidClicks, 0);
    EXPECT_EQ(backClicks, 0);
    Tap(Screen({-60, 0}));
    EXPECT_EQ(backClicks, 1);
}

TEST_F(HitTest, TurnedAndScaledWidgetsAreHitWhereTheyAreDrawn) {
    // Under the doubled panel Front would cover x from 0 to 200 and catch the point at (60, 0).
    front->Owner().SetActive(false);
    // Back is 200×200; as a 400×50 bar turned a quarter it covers x -50..50, y -400..400 (doubled).
    back->Owner().Find<engine::UiRect>()->size = {400, 50};
    back->GetTransform().SetLocalEulerDegrees({0, 0, 90});
    panel->GetTransform().SetLocalScale({2, 2, 1});
    // The points sit 5 to 10 units either side of the edges, so a missed transform shows up.
    // Without the turn (0, 390) would miss and (60, 0) would hit; without the scale the bar would
    // end at y = 200.
    EXPECT_EQ(ui->ObjectAt(Screen({0, 390})), &back->Owner());
    EXPECT_EQ(ui->ObjectAt(Screen({-45, -390})), &back->Owner());
    EXPECT_EQ(ui->ObjectAt(Screen({60, 0})), nullptr);
    EXPECT_EQ(ui->ObjectAt(Screen({0, 410})), nullptr);
}

TEST_F(HitTest, MasksClipThePointer) {
    engine::UiRect& window =
        MakeRect(*canvas, "Window", RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {100, 100}});
    window.Owner().Attach<engine::RectMask>();
    // The button reaches x = 150 either way but the window only 50, so the point at 120 is on the
    // button and outside the mask.
    engine::Button& inside = MakeButton(window.Owner(), "Wide", {0, 0}, {300, 50});
    EXPECT_EQ(ui->ObjectAt(Screen({0, 300})), &inside.Owner());
    EXPECT_EQ(ui->ObjectAt(Screen({120, 300})), nullptr) << "outside the mask";
    // The button now spans x from 50 to 350, which puts its centre at 200, well outside the
    // window.
    inside.Owner().Find<engine::UiRect>()->SetAnchoredPosition({200, 0});
    EXPECT_NE(ui->ProbeClick(inside.Owner()).reason.find("takes no pointer at its centre"), std::string::npos)
        << "scrolled out of its mask";
}

}  // namespace
}  // namespace qm::test
