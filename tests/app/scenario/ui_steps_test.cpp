/*
 * Checks how scenarios click interface elements and how they ask about them. The fixture swaps the
 * base scene for a canvas of buttons, then tests go one of two ways: through Run, which prints
 * what a failed step saw and returns 0 or 1, or through Check, which evaluates a single condition
 * and hands back its state. The holder's count, 3 at the start, is the shared evidence of whether
 * a button was really pressed.
 */
#include <string>
#include <vector>

#include "app/scenario/condition_evaluator.h"
#include "tests/app/scenario/session_fixture.h"

namespace qm::test {
namespace {

using State = app::ConditionOutcome::State;

// A canvas of buttons in every state a click can meet: one that bumps the holder's count, one
// hidden, one locked, one under a cover, and one behind a group that lets the pointer through.
class InterfaceStepsTest : public SessionFixture {
  protected:
    // The base SetUp must come first: it registers the types named in this scene and writes a Main
    // scene of its own, which the Write below replaces.
    void SetUp() override {
        SessionFixture::SetUp();
        // The onClick targets refer to the holder by its id, 1, so renumbering it would break the
        // bindings of Go and Under. Cover shares Under's offset of (300, 0) and comes later among
        // the canvas's children, which puts it in the way of a click on Under.
        Write("scenes/Main.scene.json", R"({"objects": [
  {"id": 1, "name": "Holder", "components": [{"type": "ProbeComponent", "fields": {"count": 3}}]},
  {"id": 2, "name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas"}], "children": [
    {"id": 3, "name": "Go", "components": [
      {"type": "UiRect", "fields": {"anchorOffset": [-400, 0], "size": [200, 80]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": {"ref": 1, "component": "ProbeComponent"}, "operation": "Bump"}]}}],
     "children": [{"id": 4, "name": "Label", "components": [{"type": "UiRect"}, {"type": "Text", "fields": {"text": "Go on"}}]}]},
    {"id": 5, "name": "Hidden", "active": false, "components": [
      {"type": "UiRect", "fields": {"anchorOffset": [-100, 0]}}, {"type": "Image"}, {"type": "Button"}]},
    {"id": 6, "name": "Locked", "components": [
      {"type": "UiRect", "fields": {"anchorOffset": [100, 0]}}, {"type": "Image"},
      {"type": "Button", "fields": {"interactable": false}}]},
    {"id": 7, "name": "Under", "components": [
      {"type": "UiRect", "fields": {"anchorOffset": [300, 0]}}, {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": {"ref": 1, "component": "ProbeComponent"}, "operation": "Bump"}]}}]},
    {"id": 8, "name": "Cover", "components": [
      {"type": "UiRect", "fields": {"anchorOffset": [300, 0], "size": [300, 300]}}, {"type": "Image"}]},
    {"id": 9, "name": "Ghost", "components": [
      {"type": "UiRect", "fields": {"anchorOffset": [0, 300]}}, {"type": "CanvasGroup", "fields": {"blocksPointer": false}}],
     "children": [{"id": 10, "name": "Through", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}]}]}]})");
    }

    void Start() {
        std::string error;
        ASSERT_TRUE(_session->Start(error)) << error;
    }
    // Parses the condition as an expect line but skips the runner, so a test can tell an error
    // from a condition that just does not hold. Text that does not parse fails the test, and a
    // default condition is evaluated in its place.
    app::ConditionOutcome Check(const std::string& condition) {
        const auto line = app::ScenarioParser::ParseLine("expect " + condition, 1);
        EXPECT_TRUE(line.step) << condition << ": " << line.error;
        return app::ConditionEvaluator(*_session).Evaluate(line.step ? line.step->condition
                                                                     : app::Condition{});
    }
};

// No frame passes between a click and the expect after it, so the binding has to run within the
// click step itself. The count goes from 3 to 4 by the short path and to 5 by the full one, which
// shows that both name the same button.
TEST_F(InterfaceStepsTest, AClickRunsTheButtonsBindingsAtOnce) {
    EXPECT_EQ(Run("start\nclick //Go\nexpect field //Holder ProbeComponent count == 4\n"
                  "click Main:/Canvas/Go\nexpect field //Holder ProbeComponent count == 5\n"),
              0)
        << Output();
}

// Each refused click fails its step, says why and names what is in the way; nothing is pressed.
TEST_F(InterfaceStepsTest, ARefusedClickSaysWhy) {
    struct Case {
        std::string click;
        std::string seen;
    };
    const std::vector<Case> cases = {
        {"click //Hidden", "cannot click: Main:/Canvas/Hidden is inactive"},
        {"click //Locked", "cannot click: Main:/Canvas/Locked is not interactable"},
        {"click //Under", "cannot click: Main:/Canvas/Under is covered by Main:/Canvas/Cover"},
        {"click //Through", "cannot click: Main:/Canvas/Ghost/Through lets the pointer through"},
        {"click //Holder", "cannot click: Main:/Holder has no button, toggle or slider to click"},
        {"click //Nobody", "no object named \"Nobody\""},
        {"click //Go/Missing", "\"Go\" has no object at \"Missing\""},
    };
    Start();
    for (const Case& c : cases) {
        // The cases share one started session, so a refused click must leave it fit for the next
        // case.
        EXPECT_EQ(Run(c.click + "\n"), 1) << c.click;
        EXPECT_TRUE(Printed("FAILED at line 1: " + c.click + "\n  seen: " + c.seen)) << Output();
    }
    // Under is bound to Bump as well, so a click that got through its cover would have made this
    // 4.
    EXPECT_EQ(Holder().count, 3);
}

// Go is clickable in this scene once the game runs; here neither Start nor a start step comes
// first, so that is the reason given.
TEST_F(InterfaceStepsTest, AClickNeedsARunningGame) {
    EXPECT_EQ(Run("click //Go\n"), 1);
    EXPECT_TRUE(Printed("seen: the game is not running (add start)")) << Output();
}

TEST_F(InterfaceStepsTest, Conditions) {
    struct Case {
        std::string condition;
        State state;
        std::string seen;
    };
    // The negative form is not a plain opposite: //Nobody fails both clickable and not-clickable,
    // so a mistyped path cannot pass as an unclickable button. A reason quoted after not-clickable
    // has to match too: Under is covered, so asking for "is inactive" does not hold. Text is
    // compared whole, so "Go" does not equal "Go on". Asking for the text of an object without a
    // Text is an error, while a missing object merely does not hold.
    const std::vector<Case> cases = {
        {"text //Go/Label == \"Go on\"", State::Holds, "Main:/Canvas/Go/Label shows \"Go on\""},
        {"text //Go/Label == \"Go\"", State::DoesNotHold, "shows \"Go on\""},
        {"text //Go/Label != \"Go\"", State::Holds, ""},
        {"text //Go == \"Go on\"", State::Error,
         "Main:/Canvas/Go has no Text (it has: UiRect, Image, Button)"},
        {"text //Nobody == \"x\"", State::DoesNotHold, "no object named \"Nobody\""},
        {"clickable //Go", State::Holds, "Main:/Canvas/Go would take the click"},
        {"clickable //Under", State::DoesNotHold, "Main:/Canvas/Under is covered by Main:/Canvas/Cover"},
        {"not-clickable //Under", State::Holds, "covered by"},
        {"not-clickable //Under \"is covered by Main:/Canvas/Cover\"", State::Holds, ""},
        {"not-clickable //Under \"is inactive\"", State::DoesNotHold, "is covered by Main:/Canvas/Cover"},
        {"not-clickable //Hidden \"is inactive\"", State::Holds, ""},
        {"not-clickable //Go", State::DoesNotHold, "would take the click"},
        {"clickable //Nobody", State::DoesNotHold, "no object named"},
        {"not-clickable //Nobody", State::DoesNotHold, "no object named"},
    };
    Start();
    for (const Case& c : cases) {
        const app::ConditionOutcome outcome = Check(c.condition);
        EXPECT_EQ(outcome.state, c.state) << c.condition << " saw: " << outcome.seen;
        EXPECT_NE(outcome.seen.find(c.seen), std::string::npos) << c.condition << " saw: " << outcome.seen;
    }
    // The list includes clickable //Go, which holds; had that check really clicked, the count
    // would be 4.
    EXPECT_EQ(Holder().count, 3) << "probing clicks nothing";
}

}  // namespace
}  // namespace qm::test
