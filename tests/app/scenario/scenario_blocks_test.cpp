// Variables, for loops and tables of the scenario language: what the parser expands, what it
// refuses before anything runs (with the line), and how the runner plays the rounds.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenario/scenario_parser.h"
#include "app/scenario/variables.h"
#include "engine/platform/preferences.h"
#include "tests/app/scenario/session_fixture.h"

namespace qm::app {
namespace {

// Expands each line against two scopes. Set writes to the innermost one and a lookup goes
// outwards, so level is 7 while count and mode still come from the outer scope. A case with an
// error text checks only the message.
TEST(ScenarioVariables, ExpandsNamesAndWholeNumberArithmetic) {
    Variables v;
    v.Set("level", "3");
    v.Set("count", "20");
    v.Set("mode", "SignLearning");
    v.Push();
    v.Set("level", "7");  // the inner scope hides the outer one
    struct Case {
        std::string line;
        std::string expanded;
        std::string error = {};
    };
    // The usual precedence holds: with level 7, (7 + 1) * 2 is 16 while 7 + 1 * 2 is 9. Division
    // cuts to a whole number, so 20 / 3 gives 6 with remainder 2. A dollar sign without a brace
    // stays text. The largest 64-bit number plus 7 has to be reported and must not wrap around.
    const std::vector<Case> cases = {
        {"no variables here", "no variables here"},
        {"prefs-int ${mode}_UnlockedLevels == ${level}", "prefs-int SignLearning_UnlockedLevels == 7"},
        {"//Level${level + 1}/Bay", "//Level8/Bay"},
        {"${ count - 1 } ${count*2} ${count / 3} ${count % 3} ${-level}", "19 40 6 2 -7"},
        {"${(level + 1) * 2} ${level + 1 * 2}", "16 9"},
        {"${min(level + 1, count - 1)} ${max(level, 19)}", "8 19"},
        {"cost $5 ${level}", "cost $5 7"},
        {"\"${mode} level\"", "\"SignLearning level\""},
        {"${lvel}", "", "unknown variable \"lvel\""},
        {"${mode + 1}", "", "not a whole number"},
        {"${level / 0}", "", "division by zero"},
        {"${level", "", "not closed"},
        {"${}", "", "no expression"},
        {"${level +}", "", "ends where a value is expected"},
        {"${level 2}", "", "unexpected \"2\""},
        {"${min(level)}", "", "min takes (a, b)"},
        {"${9223372036854775807 + level}", "", "overflows"},
    };
    for (const Case& c : cases) {
        const Expanded e = ExpandVariables(c.line, v);
        if (c.error.empty()) {
            EXPECT_EQ(e.error, "") << c.line;
            EXPECT_EQ(e.text, c.expanded) << c.line;
        } else {
            EXPECT_NE(e.error.find(c.error), std::string::npos) << c.line << " gave: " << e.error;
        }
    }
    // Dropping the inner scope brings back 3, so the inner Set hid the outer level and did not
    // overwrite it.
    v.Pop();
    EXPECT_EQ(ExpandVariables("${level}", v).text, "3");
}

// Nested blocks become a tree: the lines of a block sit in its step's body, so only start and the
// table are found at the top level.
TEST(ScenarioBlocks, ReadsForLoopsTablesAndLetsIntoBlocks) {
    const Scenario s = ScenarioParser::Parse(
        "start\n"
        "table scene mode   # a comment ${not} expanded\n"
        "  ParkingDay Parking\n"
        "\n"
        "  SignLearningDay SignLearning\n"
        "do\n"
        "  let count field asset:data/DataController Total${mode}Levels\n"
        "  for level in 0..=${count}\n"
        "    set asset:data/DataController CurrentLevel ${level}\n"
        "    expect coins == 150\n"
        "  end\n"
        "end\n");
    ASSERT_TRUE(s.errors.empty()) << s.errors.front().line << ": " << s.errors.front().message;
    ASSERT_EQ(s.steps.size(), 2u);
    const Step& table = s.steps[1];
    EXPECT_EQ(table.kind, StepKind::Table);
    EXPECT_EQ(table.columns, (std::vector<std::string>{"scene", "mode"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1].line, 5);
    ASSERT_EQ(table.body.size(), 2u);
    EXPECT_EQ(table.body[0].kind, StepKind::Let);
    EXPECT_EQ(table.body[0].name, "count");
    const Step& loop = table.body[1];
    EXPECT_EQ(loop.kind, StepKind::For);
    EXPECT_EQ(loop.name, "level");
    ASSERT_EQ(loop.body.size(), 2u);
    EXPECT_EQ(loop.body[0].kind, StepKind::Deferred) << "it is read again with each round's value";
    EXPECT_EQ(loop.body[0].source, "    set asset:data/DataController CurrentLevel ${level}");
    EXPECT_EQ(loop.body[1].kind, StepKind::Expect) << "a line without variables is read once";
    EXPECT_EQ(loop.body[1].line, 10);
    // Each step counts once, however many rounds it will run: start, table, let, for, set and
    // expect make 6. Rows, do and end are not steps.
    EXPECT_EQ(CountSteps(s.steps), 6u);
}

// Every case has to give an error at the exact line. A missing end is reported at the for that
// opened the block, a row of the wrong width at the row, and a value that doesn't fit at the body
// line that uses it.
TEST(ScenarioBlocks, RefusesMalformedBlocksAtTheirLineBeforeAnythingRuns) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        std::string mentions;
    };
    // SecondRowDoesNotFit starts with a good row, 1, and breaks only with two, so trying a body
    // with its first row alone would miss it.
    const std::vector<Case> cases = {
        {"UnknownVariable", "start\nfor i in 0..3\n  frames ${j}\nend\n", 3, "unknown variable \"j\""},
        {"VariableOutOfItsLoop", "for i in 0..3\nend\nframes ${i}\n", 3, "unknown variable \"i\""},
        {"ValueThatDoesNotFitItsLine", "table n\n  x\ndo\n  frames ${n}\nend\n", 4, "whole number"},
        {"SecondRowDoesNotFit", "table n\n  1\n  two\ndo\n  frames ${n}\nend\n", 5, "whole number"},
        {"RowOfTheWrongWidth", "table a b\n  1 2\n  3\ndo\nend\n", 3, "a row of 1 value(s) for 2 column(s)"},
        {"TableWithoutRows", "table a\ndo\nend\n", 1, "no rows"},
        {"TableWithoutColumns", "table\n  1\ndo\nend\n", 1, "names its columns"},
        {"ColumnTwice", "table a a\n  1 2\ndo\nend\n", 1, "named twice"},
        {"TableWithoutDo", "table a\n  1\nend\n", 3, "followed by do"},
        {"ForWithoutEnd", "start\nfor i in 0..3\n  frames 1\n", 2, "no end"},
        {"EndWithoutBlock", "start\nend\n", 2, "end without a for or table"},
        {"DoWithoutTable", "do\n", 1, "do without a table"},
        {"NotARange", "for i in 3\nend\n", 1, "not a range"},
        {"RangeOfWords", "for i in a..b\nend\n", 1, "whole number"},
        {"BadLoopVariable", "for 9i in 0..2\nend\n", 1, "not a variable name"},
        {"ForWithoutIn", "for i of 0..2\nend\n", 1, "in"},
        {"LetOfSeveralWords", "let x two words\n", 1, "must be quoted"},
        {"LetFieldWithoutField", "let x field asset:data/DataController\n", 1, "field is missing"},
        {"BadCommandInALoop", "for i in 0..2\n  jump ${i}\nend\n", 2, "unknown command \"jump\""},
    };
    for (const Case& c : cases) {
        const Scenario s = ScenarioParser::Parse(c.text);
        bool found = false;
        std::string seen;
        for (const ScenarioError& e : s.errors) {
            // One mistake may cause further errors, so a single error that matches both line and
            // words is enough. All of them are gathered in seen for the failure message.
            found = found || (e.line == c.line && e.message.find(c.mentions) != std::string::npos);
            seen += "\n  " + std::to_string(e.line) + ": " + e.message;
        }
        EXPECT_TRUE(found) << c.name << ": expected line " << c.line << ": ..." << c.mentions << "; got"
                           << seen;
    }
}

class ScenarioBlocksRunTest : public test::SessionFixture {};

// The asset's level is 2, so the range covers 2, 3 and 4 and is played once per table row. Row A
// with step 10 writes 20, 30 and 40; row B with step 100 writes 200, 300 and 400.
TEST_F(ScenarioBlocksRunTest, RunsEachRoundWithItsValuesAndReadsLetsFromTheGame) {
    ASSERT_EQ(Run("start\n"
                  "let from field asset:probe/Data level\n"
                  "table key step\n"
                  "  A 10\n"
                  "  B 100\n"
                  "do\n"
                  "  for i in ${from}..${from + 3}\n"
                  "    prefs set-int ${key}${i} ${i * step}\n"
                  "  end\n"
                  "end\n"
                  "for i in 5..5\n"
                  "  prefs set-int Never 1\n"
                  "end\n"),
              0)
        << Output();
    engine::Preferences& prefs = E().Prefs();
    // No round writes -1, so as a default it keeps a missing key from passing for a written one.
    EXPECT_EQ(prefs.GetInt("A2", -1), 20);
    EXPECT_EQ(prefs.GetInt("A4", -1), 40);
    EXPECT_EQ(prefs.GetInt("B3", -1), 300);
    EXPECT_FALSE(prefs.HasKey("A5")) << "the end of a range is not a round";
    EXPECT_FALSE(prefs.HasKey("Never")) << "an empty range runs nothing";
    EXPECT_TRUE(Printed("  from = 2")) << Output();
    EXPECT_TRUE(Printed("[8] prefs set-int B4 400")) << "each round echoes its own line";
}

// The very first round of the first row fails. The report gives the line with its values filled
// in, then the round and the row around it, innermost first in the script.
TEST_F(ScenarioBlocksRunTest, AFailureInsideALoopNamesTheLineTheRoundAndTheRow) {
    ASSERT_EQ(Run("start\n"
                  "table name\n"
                  "  first\n"
                  "  second\n"
                  "do\n"
                  "  for i in 0..3\n"
                  "    expect prefs-has ${name}${i}\n"
                  "  end\n"
                  "end\n"),
              1);
    EXPECT_TRUE(Printed("FAILED at line 7: expect prefs-has first0")) << Output();
    EXPECT_TRUE(Printed("in the round i = 0 of the for at line 6")) << Output();
    EXPECT_TRUE(Printed("in the row at line 3: name = first")) << Output();
    EXPECT_FALSE(Printed("second")) << "nothing runs after the failure";
}

TEST_F(ScenarioBlocksRunTest, ALetReadingAMissingFieldFailsTheStep) {
    ASSERT_EQ(Run("start\nlet n field asset:probe/Data nothing\nframes ${n}\n"), 1);
    EXPECT_TRUE(Printed("FAILED at line 2")) << Output();
    EXPECT_TRUE(Printed("nothing")) << Output();
}

}  // namespace
}  // namespace qm::app
