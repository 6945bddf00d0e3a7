/*
 * Checks a button from pointer input to its effects: selection state, tint fades, click bindings
 * and listeners, and loading from scene content. The fixture places one button on a canvas, and
 * the tests feed pointer events or clicks and step frames. Sending an event with Pointer also runs
 * one frame, which counts towards a fade. Fades last 0.1 s, or 6 frames of 1/60 s, unless a test
 * changes that.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using engine::Color;
using engine::PointerEvent;
using State = engine::Selectable::State;

constexpr Color kNormal{1, 1, 1, 1};
constexpr Color kHighlighted{1, 1, 0, 1};
constexpr Color kPressed{1, 0, 0, 1};
constexpr Color kDisabled{0, 0, 0, 0.5f};

// Compares channel by channel with a small tolerance, since a fade in progress gives values such
// as 5/6 that floats cannot hold exactly.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

class ButtonTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        button = &MakeButton(*canvas, "Play", {0, 0}, {200, 80});
        button->normalColor = kNormal;
        button->highlightedColor = kHighlighted;
        button->pressedColor = kPressed;
        button->disabledColor = kDisabled;
        button->fadeDuration = 0.1f;
        // The cast is unchecked, so it relies on MakeButton using an Image as the target graphic.
        image = static_cast<engine::Image*>(button->targetGraphic.Get());
        Frames(1);
    }
    engine::SceneObject* canvas = nullptr;
    engine::Button* button = nullptr;
    engine::Image* image = nullptr;
    // Both points are computed when the fixture is constructed, before SetUp has created the
    // canvas. `over` lies on the button, which is centred at {0, 0} and 80 high; `away` is well
    // outside it.
    const glm::vec2 over = Screen({0, 0});
    const glm::vec2 away = Screen({0, 300});
};

TEST_F(ButtonTest, TintFadesBetweenStatesOverTheFadeDuration) {
    ExpectColor(image->Tint(), kNormal);

    Pointer(PointerEvent::Move(over));
    EXPECT_EQ(button->CurrentState(), State::Highlighted);
    // One frame of 1/60 s into a 0.1 s fade: a sixth of the way.
    ExpectColor(image->Tint(), Color{1, 1, 1.0f - 1.0f / 6.0f, 1});
    // Five frames plus the one run by the move make six, the full 0.1 s.
    Frames(5);
    ExpectColor(image->Tint(), kHighlighted);

    Pointer(PointerEvent::Down(over));
    EXPECT_EQ(button->CurrentState(), State::Pressed);
    Frames(6);
    ExpectColor(image->Tint(), kPressed);

    // Held but dragged off: no longer shown pressed.
    Pointer(PointerEvent::Move(away));
    EXPECT_EQ(button->CurrentState(), State::Normal);
    Pointer(PointerEvent::Up(away));

    // The pointer is away and released by now, so the disabled state is reached from Normal. Seven
    // frames cover the six of the fade.
    button->interactable = false;
    Frames(7);
    EXPECT_EQ(button->CurrentState(), State::Disabled);
    ExpectColor(image->Tint(), kDisabled);
    // The renderer sees the authored colour times the tint.
    image->color = Color{0.5f, 1, 1, 1};
    ExpectColor(image->FinalColor(), Color{0, 0, 0, 0.5f});

    button->interactable = true;
    // With a duration of zero the tint has to reach its target in a single frame, with no division
    // by the duration.
    button->fadeDuration = 0.0f;
    Frames(1);
    ExpectColor(image->Tint(), kNormal);
}

// Three frames into the first fade, blue has gone from 1 to 0.5. The fade back starts at that
// value and takes the full duration again, so one frame later blue is 0.5 + 0.5 / 6, about 0.583,
// without a jump.
TEST_F(ButtonTest, AFadeRestartsFromWhereTheTintIs) {
    Pointer(PointerEvent::Move(over));
    Frames(2);  // half way to highlighted
    ExpectColor(image->Tint(), Color{1, 1, 0.5f, 1});
    Pointer(PointerEvent::Leave());
    ExpectColor(image->Tint(), Color{1, 1, 0.5f + 0.5f / 6.0f, 1});
}

TEST_F(ButtonTest, ClickRunsAuthorBindingsThenListeners) {
    std::vector<std::string> order;
    engine::Text& label = MakeRect(*canvas, "Label").Owner().Attach<engine::Text>();
    engine::OperationCall call;
    call.target.Reset(&label);
    call.operation = "SetText";
    call.argument.kind = engine::OperationArgument::Kind::String;
    call.argument.string = "pressed";
    button->onClick.push_back(call);
    // The listener records the label's text at the moment it runs, which proves that the binding
    // had already set it.
    button->ClickListeners().Add([&] { order.push_back("listener saw " + label.text); });

    Tap(over);
    EXPECT_EQ(label.text, "pressed");
    EXPECT_EQ(order, (std::vector<std::string>{"listener saw pressed"}));
}

TEST_F(ButtonTest, ListenersMayChangeTheListWhileItIsRaised) {
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference, because the handle is
    // known only after the second listener has been added.
    engine::CallbackHandle second = 0;
    button->ClickListeners().Add([&] {
        calls.push_back("first");
        button->ClickListeners().Remove(second);
        button->ClickListeners().Add([&] { calls.push_back("added"); });
    });
    second = button->ClickListeners().Add([&] { calls.push_back("second"); });
    button->ClickListeners().Add([&] { throw std::runtime_error("boom"); });
    button->ClickListeners().Add([&] { calls.push_back("last"); });

    // Click still returns true although one listener throws; the exception is logged with the
    // button's path and the listeners after it run.
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}))
        << "removed before its turn: not called; added during the raise: not yet; a throw: skipped";
    EXPECT_TRUE(Log().Contains("Main:/Canvas/Play (Button): boom (in click listener)"));

    calls.clear();
    button->Click();
    // The listener added by the first raise runs now; the one this raise adds waits for the next.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last", "added"}));
    // Four listeners were added at first. The first raise removes one and adds one, and the second
    // raise only adds one, since `second` is already gone: 4 - 1 + 1 + 1 = 5.
    EXPECT_EQ(button->ClickListeners().Count(), 5u);
    EXPECT_FALSE(button->ClickListeners().Remove(second));
}

TEST_F(ButtonTest, ListenersOfDestroyedOwnersAreDropped) {
    engine::SceneObject& owner = scene->CreateObject("Listener");
    int calls = 0;
    // Passing the owner ties the listener to that object. The count is read after the second
    // click, so the test leaves open whether the listener is dropped on destruction or on the next
    // raise.
    button->ClickListeners().Add([&] { ++calls; }, &owner);
    button->Click();
    owner.Destroy();
    Frames(1);
    button->Click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(button->ClickListeners().Count(), 0u);
}

TEST_F(UiFixture, ButtonsAndTheirBindingsLoadFromContent) {
    WriteBuildList({"Main", "Menu"});
    // The button refers to object 3, which comes after it in the file, so references can be
    // resolved only once all objects exist. The pressed colour has three components, and the last
    // check expects alpha 1 for it. The fade duration of 0 lets that check read the final tint
    // after one frame.
    WriteContent("scenes/Menu.scene.json", R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas"}], "children": [
    {"id": 2, "name": "Go", "components": [
      {"type": "UiRect", "fields": {"size": [300, 100]}},
      {"type": "Image", "fields": {"sprite": "button", "color": "#336699"}},
      {"type": "Button", "fields": {"targetGraphic": {"ref": 2, "component": "Image"}, "fadeDuration": 0,
                                    "pressedColor": [0.5, 0.5, 0.5],
                                    "onClick": [{"target": {"ref": 3, "component": "Text"}, "operation": "SetText",
                                                 "argument": "Going"}]}}]},
    {"id": 3, "name": "Status", "components": [{"type": "UiRect"}, {"type": "Text", "fields": {"text": "Idle"}}]}]}]})");
    ASSERT_TRUE(E().Scenes().LoadBuildList());
    ASSERT_NE(E().Scenes().LoadSceneNow("Menu"), nullptr);
    engine::SceneObject* go = E().FindByPath("Menu:/Canvas/Go");
    ASSERT_NE(go, nullptr);
    auto* button = go->Find<engine::Button>();
    EXPECT_EQ(button->targetGraphic.Get(), go->Find<engine::Image>());

    ASSERT_TRUE(ui->ClickAt(*go)) << ui->ProbeClick(*go).reason;
    EXPECT_EQ(E().FindByPath("Menu:/Canvas/Status")->Find<engine::Text>()->text, "Going");

    // QueuePointer only stores the event; the frame below delivers it. The press is not released,
    // so the button is still in its pressed colour when the tint is read.
    ui->QueuePointer(PointerEvent::Down(Screen({0, 0})));
    Frames(1);
    ExpectColor(go->Find<engine::Image>()->Tint(), Color{0.5f, 0.5f, 0.5f, 1});
}

}  // namespace
}  // namespace qm::test
