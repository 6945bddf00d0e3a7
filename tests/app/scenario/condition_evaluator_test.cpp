/*
 * Puts scenario conditions through the parser and evaluator against a real session and checks the
 * verdicts. Each table row goes through Check, which parses the text as an expect line and
 * evaluates it at once, so a row sees the session exactly as the test has left it. Verdicts are
 * three-way: a condition holds, does not hold, or is an error because it asks something that makes
 * no sense, such as ordering a text. The report text is checked with the state, since it tells a
 * scenario's writer why a step failed.
 */
#include "app/scenario/condition_evaluator.h"

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "tests/app/scenario/session_fixture.h"

namespace qm::test {
namespace {

using State = app::ConditionOutcome::State;

class ConditionEvaluatorTest : public SessionFixture {
  protected:
    // Parses and evaluates in one go, with a new evaluator per call. If the parse fails, the
    // failure is recorded and a default condition is evaluated, so the remaining rows of a table
    // still run.
    app::ConditionOutcome Check(const std::string& condition) {
        const auto line = app::ScenarioParser::ParseLine("expect " + condition, 1);
        EXPECT_TRUE(line.step) << condition << ": " << line.error;
        return app::ConditionEvaluator(*_session).Evaluate(line.step ? line.step->condition
                                                                     : app::Condition{});
    }

    struct Case {
        std::string condition;
        State state;
        // An empty text matches any report, which suits rows where only the state matters.
        std::string seen;  // part of what the outcome reports
    };
    void CheckAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const app::ConditionOutcome outcome = Check(c.condition);
            EXPECT_EQ(outcome.state, c.state) << c.condition << " saw: " << outcome.seen;
            EXPECT_NE(outcome.seen.find(c.seen), std::string::npos)
                << c.condition << " saw: " << outcome.seen;
        }
    }

    // ASSERT leaves only this helper, not the test that called it, so after a failed start the
    // test body carries on and its rows fail as well.
    void Start() {
        std::string error;
        ASSERT_TRUE(_session->Start(error)) << error;
    }
};

TEST_F(ConditionEvaluatorTest, ScenesAndObjects) {
    Start();
    // Objects can be named in two ways: "//Holder" searches by name, while "Main:/Holder" is a
    // path inside a named scene. Inactivity is inherited, so Panel/Child counts as inactive
    // because Panel is, and the report names the parent responsible. A name shared by two objects
    // satisfies neither reading: "//Twin" is reported as ambiguous instead of one being picked.
    CheckAll({
        {"scene Main loaded", State::Holds, "loaded scenes: Main"},
        {"scene Second loaded", State::DoesNotHold, "loaded scenes: Main"},
        {"scene Second not-loaded", State::Holds, ""},
        {"scene Main not-loaded", State::DoesNotHold, ""},
        {"active-scene Main", State::Holds, "active scene: Main"},
        {"active-scene Second", State::DoesNotHold, "active scene: Main"},
        {"active //Holder", State::Holds, "Main:/Holder is active"},
        {"active Main:/Holder", State::Holds, ""},
        {"inactive //Holder", State::DoesNotHold, "is active"},
        {"inactive //Panel", State::Holds, "deactivated itself"},
        {"active //Panel", State::DoesNotHold, "deactivated itself"},
        {"inactive //Panel/Child", State::Holds, "under inactive Panel"},
        {"inactive Main:/Panel/Child", State::Holds, ""},
        // A path that matches nothing is never "inactive".
        {"inactive //Nobody", State::DoesNotHold, "no object named \"Nobody\""},
        {"active //Nobody", State::DoesNotHold, "no object named"},
        {"inactive //Twin", State::DoesNotHold, "2 objects are named \"Twin\""},
        {"inactive //Panel/Missing", State::DoesNotHold, "no object at \"Missing\""},
        {"inactive Second:/Extra", State::DoesNotHold, "scene \"Second\" is not loaded"},
        {"inactive Main:/Nobody", State::DoesNotHold, "no object at Main:/Nobody"},
    });
}

TEST_F(ConditionEvaluatorTest, Preferences) {
    engine::Preferences& prefs = E().Prefs();
    prefs.SetInt("A", 5);
    prefs.SetString("S", "hello world");
    prefs.SetFloat("F", 0.5f);
    prefs.SetInt("Fenwater_TotalCoins", 250);
    // A comparison needs a stored value of the right type. "prefs-int B == 0" does not hold
    // because B is absent, and "prefs-int F == 0" does not hold because 0.5 is not cut down to 0.
    // The same goes for texts: the integer 5 in A does not equal "5", and an absent B does not
    // equal an empty text.
    CheckAll({
        {"prefs-has A", State::Holds, "\"A\" holds 5"},
        {"prefs-has F", State::Holds, ""},
        {"prefs-has B", State::DoesNotHold, "\"B\" is not stored"},
        {"prefs-missing B", State::Holds, ""},
        {"prefs-missing A", State::DoesNotHold, "holds 5"},
        {"prefs-int A == 5", State::Holds, ""},
        {"prefs-int A != 5", State::DoesNotHold, ""},
        {"prefs-int A > 5", State::DoesNotHold, "holds 5"},
        {"prefs-int A >= 5", State::Holds, ""},
        {"prefs-int A < 6", State::Holds, ""},
        {"prefs-int B == 0", State::DoesNotHold, "not stored"},
        {"prefs-int S == 0", State::DoesNotHold, "not an integer"},
        {"prefs-int F == 0", State::DoesNotHold, "not an integer"},
        {"prefs-string S == \"hello world\"", State::Holds, ""},
        {"prefs-string S == \"hello\"", State::DoesNotHold, "\"S\" holds \"hello world\""},
        {"prefs-string S != \"hello\"", State::Holds, ""},
        {"prefs-string A == \"5\"", State::DoesNotHold, "not a text"},
        {"prefs-string B == \"\"", State::DoesNotHold, "not stored"},
        {"coins == 250", State::Holds, "coins = 250"},
        {"coins < 100", State::DoesNotHold, "coins = 250"},
    });
    // Unlike prefs-int, the coins condition reads an absent key as 0, so a player with nothing
    // stored yet can still be tested.
    prefs.DeleteKey("Fenwater_TotalCoins");
    CheckAll({{"coins == 0", State::Holds, "coins = 0"}});
}

TEST_F(ConditionEvaluatorTest, LogAndQuit) {
    E().GetLog().Info("Marker message one");
    E().GetLog().Warning("Marker message two");
    // Matching is by part of a message and across severities: the Info and the Warning line both
    // contain "Marker message", which gives 2. When nothing matches, the report quotes the last
    // message logged as a hint.
    CheckAll({
        {"log contains \"Marker message\"", State::Holds, "2 message(s)"},
        {"log count \"Marker message\" == 2", State::Holds, ""},
        {"log count \"Marker message\" > 2", State::DoesNotHold, "2 message(s)"},
        {"log count \"absent\" == 0", State::Holds, ""},
        {"log contains \"absent\"", State::DoesNotHold, "last: Marker message two"},
        {"quit-requested", State::DoesNotHold, "no quit was requested"},
    });
    // Only records a request here: the session stays usable and the next condition can observe it.
    E().App().Quit();
    CheckAll({{"quit-requested", State::Holds, ""}});
}

TEST_F(ConditionEvaluatorTest, ComponentFields) {
    Start();
    // Errors are for questions that cannot be answered as written: a misspelt field, a type the
    // object does not carry, an unregistered type, or ">" on a text. Numbers are compared by
    // value, so an integer 3 equals 3.0, and a one-word text may be written with or without
    // quotes. ProbeDataSO is refused although assets can be read, because it is not a component
    // type.
    CheckAll({
        {"field //Holder ProbeComponent count == 3", State::Holds, "//Holder (ProbeComponent).count = 3"},
        {"field //Holder ProbeComponent count == 3.0", State::Holds, ""},
        {"field //Holder ProbeComponent count > 3", State::DoesNotHold, "= 3"},
        {"field //Holder ProbeComponent count <= 3", State::Holds, ""},
        {"field //Holder ProbeComponent label == hi", State::Holds, "= \"hi\""},
        {"field //Holder ProbeComponent label == \"hi\"", State::Holds, ""},
        {"field //Holder ProbeComponent label != hi", State::DoesNotHold, ""},
        {"field //Holder ProbeComponent label > 1", State::Error, "> compares numbers"},
        {"field //Holder ProbeComponent nope == 1", State::Error,
         "no field \"nope\" (its fields: count, label"},
        {"field //Holder Button interactable == true", State::Error,
         "has no Button (it has: ProbeComponent)"},
        {"field //Holder NoSuchType x == 1", State::Error, "not a registered component type"},
        {"field //Holder ProbeDataSO level == 1", State::Error, "not a registered component type"},
        // The object may yet appear: not an error, only not holding.
        {"field //Nobody ProbeComponent count == 1", State::DoesNotHold, "no object named"},
    });
}

TEST_F(ConditionEvaluatorTest, AssetFields) {
    // Asset fields are read without starting the session. The fraction on the right is kept: level
    // 2 against ">= 2.5" does not hold, though it would if 2.5 were cut to 2. Mode is compared by
    // the name of its value, and an empty reference equals null. An asset that cannot be loaded is
    // an error, whereas a missing object merely does not hold.
    CheckAll({
        {"field asset:probe/Data level == 2", State::Holds, "asset:probe/Data.level = 2"},
        {"field asset:probe/Data level >= 2.5", State::DoesNotHold, ""},
        {"field asset:probe/Data speed == 0.5", State::Holds, ""},
        {"field asset:probe/Data speed < 0.6", State::Holds, ""},
        {"field asset:probe/Data mode == Idle", State::Holds, "= \"Idle\""},
        {"field asset:probe/Data mode != Busy", State::Holds, ""},
        {"field asset:probe/Data label == x", State::Holds, ""},
        {"field asset:probe/Data other == null", State::Holds, "= null"},
        {"field asset:probe/Data other == asset:probe/Other", State::DoesNotHold, ""},
        {"field asset:probe/Data nope == 1", State::Error, "has no field \"nope\""},
        {"field asset:probe/Missing level == 1", State::Error, "could not be loaded"},
    });
}

}  // namespace
}  // namespace qm::test
