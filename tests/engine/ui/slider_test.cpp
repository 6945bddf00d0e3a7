/*
 * Checks a slider's value rules, its visuals, its input handling and its scene bindings. A value
 * enters through a setter, a direct field write, a pointer position or a navigation move, and is
 * read back clamped to the range and, if asked for, rounded. A real change is reported to
 * listeners, which the fixture records in order in one list, so the tests can tell silent updates
 * from announced ones. Fill and handle positions are compared after a forced layout pass, because
 * they are derived from the value during layout.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using engine::PointerEvent;
using engine::Slider;

// One row of the value table: a range, the rounding switch, the number put in and the number that
// must be read back.
struct ValueCase {
    const char* name;
    float min;
    float max;
    bool whole;
    float set;
    float expected;
};

class SliderValues : public UiFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SliderValues, ValuesAreClampedAndRounded) {
    const ValueCase& c = GetParam();
    auto& slider = MakeRect(MakeCanvas(), "Slider").Owner().Attach<Slider>();
    // The range is set before the value because the setter clamps: under the default maximum of 1,
    // an input such as 3.4 would be cut to 1 first.
    slider.minValue = c.min;
    slider.maxValue = c.max;
    slider.wholeNumbers = c.whole;
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.Value(), c.expected);
    // An authored value out of range reads the same way.
    slider.value = c.set;
    // The field still holds the raw input, so the getter has to apply the limits itself: -20 in
    // the range -10 to -2 reads as -10.
    EXPECT_FLOAT_EQ(slider.Value(), c.expected);
}

// The half case tells rounding modes apart: 2.5 must give 3, where rounding to even would give 2.
// The fractional case shows that a tiny non-zero minimum still holds, so 0 reads as 0.0001.
INSTANTIATE_TEST_SUITE_P(Table, SliderValues,
                         ::testing::Values(ValueCase{"InRange", 0, 1, false, 0.25f, 0.25f},
                                           ValueCase{"BelowMin", 0, 1, false, -3, 0},
                                           ValueCase{"AboveMax", 0, 1, false, 7, 1},
                                           ValueCase{"WholeRoundsDown", 0, 10, true, 3.4f, 3},
                                           ValueCase{"WholeRoundsUp", 0, 10, true, 3.6f, 4},
                                           ValueCase{"WholeHalfAwayFromZero", 0, 10, true, 2.5f, 3},
                                           ValueCase{"WholeClampedFirst", 1, 5, true, 9.7f, 5},
                                           ValueCase{"NegativeRange", -10, -2, true, -20, -10},
                                           ValueCase{"FractionalRange", 0.0001f, 1, false, 0, 0.0001f}),
                         CaseName());

// A 400×40 horizontal slider at the canvas centre with a fill area (inset 10 each side) holding the
// fill, and a handle area holding the handle.
class SliderTest : public UiFixture {
  protected:
    // Builds the parts from the outside in, then hands the fill and handle to the slider, which
    // positions them from its value.
    void SetUp() override {
        UiFixture::SetUp();
        engine::SceneObject& canvas = MakeCanvas();
        engine::Image& background =
            MakeImage(canvas, "Volume", RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 40}});
        slider = &background.Owner().Attach<Slider>();
        slider->targetGraphic.Reset(&background);
        // Stretched over the background with a size of -20, the area is 400 - 20 = 380 wide and
        // runs from -190 to 190.
        engine::UiRect& fillArea =
            MakeRect(background.Owner(), "FillArea", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, 0}});
        // Authored with no width, so whatever width a test measures was set by the slider.
        fill =
            &MakeImage(fillArea.Owner(), "Fill", RectSpec{{0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {0, 0}}).Owner();
        engine::UiRect& handleArea =
            MakeRect(background.Owner(), "HandleArea", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, 0}});
        // The handle is 20 wide, so with its centre at either end of the slide area its outer edge
        // just meets the background's edge at -200 or 200.
        handle = &MakeImage(handleArea.Owner(), "Handle", RectSpec{{0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {20, 0}})
                      .Owner();
        slider->fillRect.Reset(fill->Find<engine::UiRect>());
        slider->handleRect.Reset(handle->Find<engine::UiRect>());
        // Registered last, so that the list starts empty and holds only what a test causes.
        slider->ValueChangedListeners().Add([this](float v) { heard.push_back(v); });
    }
    // Screen point at `fraction` of the 380-unit slide area.
    static glm::vec2 At(float fraction) { return Screen({-190.0f + 380.0f * fraction, 0.0f}); }

    Slider* slider = nullptr;
    engine::SceneObject* fill = nullptr;
    engine::SceneObject* handle = nullptr;
    // Values passed to the change listener, oldest first.
    std::vector<float> heard;
};

TEST_F(SliderTest, ValueChangedIsRaisedOnlyOnARealChange) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    // Out of range: stored and reported as 1, not 3, which is why setting 1 next counts as no
    // change.
    slider->SetValue(3.0f);
    slider->SetValue(1.0f);  // already clamped to 1
    // Changes the value without adding to the list, so the getter returns 0.2 while the last
    // reported value stays 1.
    slider->SetValueWithoutNotify(0.2f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(slider->Value(), 0.2f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    slider->minValue = 10;
    slider->maxValue = 20;
    // (12.5 - 10) / (20 - 10) = 0.25, so the fill is 0.25 * 380 = 95 wide and the handle's centre
    // sits at -190 + 95 = -95.
    slider->SetValue(12.5f);
    ui->ForceLayoutUpdate();
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25f);
    const engine::Rect fillRect = fill->Find<engine::UiRect>()->CanvasRect();
    ExpectNear(fillRect.min, {-190.0f, -20.0f});
    ExpectNear(fillRect.size, {95.0f, 40.0f});
    ExpectNear(handle->Find<engine::UiRect>()->WorldCenter(), At(0.25f));

    // Reversing the direction mirrors both parts: the fill now grows from the right end at 190, so
    // its left edge is at 95, and the handle moves to three quarters of the area.
    slider->direction = engine::SliderDirection::RightToLeft;
    ui->ForceLayoutUpdate();
    ExpectNear(fill->Find<engine::UiRect>()->CanvasRect().min, {190.0f - 95.0f, -20.0f});
    ExpectNear(handle->Find<engine::UiRect>()->WorldCenter(), At(0.75f));
}

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
    // Over 0 to 10 in whole steps, 0.31 and 0.33 of the area both round to 3, and 0.72 rounds to
    // 7.
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    Pointer(PointerEvent::Down(At(0.31f)));
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f) << "a press jumps to the pointer";
    Pointer(PointerEvent::Move(At(0.33f)));
    EXPECT_EQ(heard, (std::vector<float>{3.0f})) << "the same whole number raises nothing";
    Pointer(PointerEvent::Move(At(0.72f)));
    // Dragging beyond the end stops at the end, even off the slider.
    Pointer(PointerEvent::Move(At(1.8f) + glm::vec2(0, 200)));
    // The release repeats the end position, so 10 must appear once only.
    Pointer(PointerEvent::Up(At(1.8f)));
    EXPECT_EQ(heard, (std::vector<float>{3.0f, 7.0f, 10.0f}));

    slider->interactable = false;
    // On an interactive slider this press would set 5; the value must stay at 10.
    Pointer(PointerEvent::Down(At(0.5f)));
    Pointer(PointerEvent::Up(At(0.5f)));
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
}

TEST_F(SliderTest, KeysStepAFocusedSliderAlongItsAxis) {
    // Navigation goes to the focused control, so focus is needed before the moves are sent.
    ui->SetFocus(slider);
    Navigate(engine::NavigationEvent::Move(engine::NavigationDirection::Right));
    Navigate(engine::NavigationEvent::Move(engine::NavigationDirection::Right));
    Navigate(engine::NavigationEvent::Move(engine::NavigationDirection::Left));
    // Three moves of 0.1 give 0.1, 0.2 and 0.1 again, and all three are reported. The value is
    // compared with a tolerance because repeated steps gather rounding error.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(slider->Value(), 0.1f, 1e-5f);
    EXPECT_EQ(ui->Focused(), slider) << "moves along the slider do not move the focus";
}

TEST_F(UiFixture, SliderBindingsReceiveTheNewValue) {
    // The scene file and the build list are written before loading, since the load calls read
    // them.
    WriteBuildList({"Main", "Settings"});
    WriteContent("scenes/Settings.scene.json", R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas"}], "children": [
    {"id": 2, "name": "Master", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {
        "value": 0.5, "onValueChanged": [{"target": {"ref": 3, "component": "Slider"}, "operation": "SetValue"}]}}]},
    {"id": 3, "name": "Mirror", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {"maxValue": 10}}]},
    {"id": 4, "name": "Broken", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {
        "onValueChanged": [{"target": {"ref": 2, "component": "Slider"}, "operation": "Click"}]}}]}]}]})");
    ASSERT_TRUE(E().Scenes().LoadBuildList());
    ASSERT_NE(E().Scenes().LoadSceneNow("Settings"), nullptr);
    auto* master = E().FindByPath("Settings:/Canvas/Master")->Find<Slider>();
    auto* mirror = E().FindByPath("Settings:/Canvas/Mirror")->Find<Slider>();
    // Differs from the authored 0.5, so the change fires the binding.
    master->SetValue(0.75f);
    // Mirror runs to 10 and still reads 0.75: the binding passes the value itself, not its share
    // of the range, which would give 7.5.
    EXPECT_FLOAT_EQ(mirror->Value(), 0.75f);
    // An unknown operation is logged with the object's path and component type, and the scene
    // still loads.
    EXPECT_TRUE(
        Log().Contains("Settings:/Canvas/Broken (Slider): Slider has no bindable operation \"Click\""));
}

}  // namespace
}  // namespace qm::test
