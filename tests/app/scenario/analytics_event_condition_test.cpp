/*
 * Covers the analytics-event condition from scenario text to verdict. The first tests feed lines
 * to ScenarioParser and compare the parsed condition or the error; the fixture tests log events
 * through the analytics service and let ConditionEvaluator judge conditions against what was
 * recorded. A verdict carries a state and a text of what was seen, and both are checked, because
 * that text is what explains a condition that does not hold.
 */
#include <fstream>
#include <string>
#include <vector>

#include "app/scenario/condition_evaluator.h"
#include "packages/analytics/analytics.h"
#include "tests/app/scenario/session_fixture.h"

namespace qm::test {
namespace {

using app::CompareOp;
using app::ConditionKind;
using State = app::ConditionOutcome::State;

TEST(AnalyticsEventCondition, Parses) {
    struct Case {
        std::string condition;
        std::string subject;
        // These defaults are what a condition naming only an event must parse to: no parameter,
        // Equal and 0.
        std::string parameter = {};
        CompareOp op = CompareOp::Equal;
        int64_t number = 0;
    };
    for (const Case& c :
         {Case{"analytics-event \"Level Start\"", "Level Start"},
          Case{"analytics-event \"Level Complete\" Parking >= 2", "Level Complete", "Parking",
               CompareOp::GreaterEqual, 2},
          Case{"analytics-event Tick \"a b\" != -9", "Tick", "a b", CompareOp::NotEqual, -9}}) {
        // The condition is wrapped in a wait-until step so that its end is tested too: the parser
        // must stop before "timeout 5" and read that as the step's 5 seconds.
        const auto line = app::ScenarioParser::ParseLine("wait-until " + c.condition + " timeout 5", 1);
        ASSERT_TRUE(line.step) << c.condition << ": " << line.error;
        const app::Condition& got = line.step->condition;
        EXPECT_EQ(got.kind, ConditionKind::AnalyticsEvent);
        EXPECT_EQ(got.subject, c.subject);
        EXPECT_EQ(got.field, c.parameter);
        EXPECT_EQ(got.op, c.op);
        EXPECT_EQ(got.number, c.number);
        EXPECT_DOUBLE_EQ(line.step->seconds, 5.0);
    }
}

TEST(AnalyticsEventCondition, RefusesMalformedLines) {
    struct Case {
        std::string line;
        std::string mentions;
    };
    for (const Case& c : {Case{"expect analytics-event", "the event name is missing"},
                          Case{"expect analytics-event X Parking", "missing"},
                          Case{"expect analytics-event X Parking == one", "whole number"},
                          Case{"expect analytics-event X Parking == 1 more", "unexpected \"more\""}}) {
        const auto line = app::ScenarioParser::ParseLine(c.line, 1);
        EXPECT_FALSE(line.step) << c.line;
        EXPECT_NE(line.error.find(c.mentions), std::string::npos) << c.line << ": " << line.error;
    }
}

class AnalyticsEventConditionTest : public SessionFixture {
  protected:
    // EXPECT is used because ASSERT returns without a value and cannot appear in a function
    // returning one. A line that fails to parse therefore records a failure and goes on with a
    // default condition instead of dereferencing an empty step.
    app::ConditionOutcome Check(const std::string& condition) {
        const auto line = app::ScenarioParser::ParseLine("expect " + condition, 1);
        EXPECT_TRUE(line.step) << condition << ": " << line.error;
        return app::ConditionEvaluator(*_session).Evaluate(line.step ? line.step->condition
                                                                     : app::Condition{});
    }
    // The same seen text is required of every case in the list, so cases expecting different
    // reports need separate calls. Left out, it matches any report.
    void ExpectAll(const std::vector<std::pair<std::string, State>>& cases, const std::string& seen = {}) {
        for (const auto& [condition, state] : cases) {
            const app::ConditionOutcome outcome = Check(condition);
            EXPECT_EQ(outcome.state, state) << condition << " saw: " << outcome.seen;
            EXPECT_NE(outcome.seen.find(seen), std::string::npos) << condition << " saw: " << outcome.seen;
        }
    }
};

TEST_F(AnalyticsEventConditionTest, ReadsTheEventsFile) {
    // Runs before anything is logged: having no events at all is an ordinary "does not hold" with
    // its own message, not an error.
    ExpectAll({{"analytics-event \"Level Start\"", State::DoesNotHold}},
              "no analytics events have been written");

    analytics::Analytics& service = analytics::Service(E());
    service.SetAnalyticsCollectionEnabled(true);
    service.LogEvent("Level Start", {{"Parking", 0}});
    service.LogEvent("Level Complete", {{"Parking", 0}});
    service.LogEvent("Level Complete", {{"Parking", 1}});
    // One matching event is enough. "Level Complete" was logged with Parking 0 and then 1, so "==
    // 1" holds through the second event and "< 1" through the first. Event names are compared with
    // case, hence "level start" finds nothing.
    ExpectAll({
        {"analytics-event \"Level Start\"", State::Holds},
        {"analytics-event \"Level Complete\" Parking == 1", State::Holds},
        {"analytics-event \"Level Complete\" Parking < 1", State::Holds},
        {"analytics-event \"Level Start\" Parking != 0", State::DoesNotHold},
        {"analytics-event \"Level Fail\"", State::DoesNotHold},
        {"analytics-event \"level start\"", State::DoesNotHold},
    });
    ExpectAll({{"analytics-event \"Level Complete\" Parking > 1", State::DoesNotHold}},
              "\"Level Complete\" was logged 2 time(s) with Parking: 0, 1");
    // Both "Level Complete" events lack FreeMode, so each is reported as "none". An absent
    // parameter does not count as 0, or this condition would hold.
    ExpectAll({{"analytics-event \"Level Complete\" FreeMode == 0", State::DoesNotHold}}, "none, none");
    ExpectAll({{"analytics-event \"Level Fail\"", State::DoesNotHold}}, "none of the 3 analytics events");
}

TEST_F(AnalyticsEventConditionTest, SurvivesATornLine) {
    analytics::Analytics& service = analytics::Service(E());
    service.SetAnalyticsCollectionEnabled(true);
    service.LogEvent("Level Start", {{"Parking", 0}});
    // Appends the start of a record with no closing quote, brace or newline, as an interrupted
    // write would leave it. The whole event before it must still be found, and the broken line is
    // counted in the report instead of making the evaluation fail.
    std::ofstream(service.EventsFile(), std::ios::app | std::ios::binary) << "{\"time\": \"2024";
    ExpectAll({{"analytics-event \"Level Start\" Parking == 0", State::Holds}});
    ExpectAll({{"analytics-event \"Level Fail\"", State::DoesNotHold}}, "(1 unreadable line(s))");
}

}  // namespace
}  // namespace qm::test
