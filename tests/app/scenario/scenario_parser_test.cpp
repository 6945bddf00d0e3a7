/*
 * Checks how lines of the scenario language become steps or errors, without running a game. Good
 * lines go through ParseGood and the resulting step is compared field by field; malformed lines
 * must give no step and a message with certain words in it. The last tests use Parse, which splits
 * a whole text into numbered lines and goes on after an error. Commands share the fields of one
 * Step type, so a test also has to see that the unused ones stay empty.
 */
#include "app/scenario/scenario_parser.h"

#include <gtest/gtest.h>

namespace qm::app {
namespace {

// Parses a line that has to be accepted. The checks are EXPECTs, since ASSERT can't be used in a
// function that returns a value; a refused line is therefore reported and the caller goes on with
// a default Step instead of reading an empty optional. The 7 is just a line number to be found
// again in step.line.
Step ParseGood(const std::string& line) {
    const ScenarioParser::LineResult r = ScenarioParser::ParseLine(line, 7);
    EXPECT_TRUE(r.error.empty()) << line << ": " << r.error;
    EXPECT_TRUE(r.step) << line;
    return r.step.value_or(Step{});
}

// A case names only the fields its command fills. The others default to empty or 0 and are
// compared too, so frames 120 must set count and leave seconds at 0, while wait 2.5 does the
// reverse.
TEST(ScenarioParser, ReadsEachCommand) {
    struct Case {
        std::string line;
        StepKind kind;
        std::string path = {};
        std::string type = {};
        std::string name = {};
        std::string value = {};
        int64_t count = 0;
        double seconds = 0.0;
    };
    // The asset: prefix is not kept in the path: asset:data/DataController becomes
    // data/DataController, and the kind SetAssetField tells it from an object. Quotes are dropped
    // from values as well. Whole numbers go to count and fractional ones to seconds, which also
    // holds the input axis value. Arguments of invoke and raise have no column here; the next test
    // looks at them.
    const std::vector<Case> cases = {
        {"start", StepKind::Start},
        {"restart", StepKind::Restart},
        {"quit", StepKind::Quit},
        {"frames 120", StepKind::Frames, "", "", "", "", 120},
        {"frames 0", StepKind::Frames, "", "", "", "", 0},
        {"wait 2.5", StepKind::Wait, "", "", "", "", 0, 2.5},
        {"click //AcceptButton", StepKind::Click, "//AcceptButton"},
        {"invoke //Loader InitializationLoader AcceptPrivacyPolicy", StepKind::Invoke, "//Loader",
         "InitializationLoader", "AcceptPrivacyPolicy"},
        {"invoke Startup:/Root/Gender GenderButton SelectGender 1", StepKind::Invoke, "Startup:/Root/Gender",
         "GenderButton", "SelectGender"},
        {"prefs clear", StepKind::PrefsClear},
        {"prefs set-int Fenwater_TotalCoins -5", StepKind::PrefsSetInt, "", "", "Fenwater_TotalCoins", "",
         -5},
        {"prefs set-float Volume 0.25", StepKind::PrefsSetFloat, "", "", "Volume", "", 0, 0.25},
        {"prefs set-string LastRewardTime \"2024-03-01 08:00\"", StepKind::PrefsSetString, "", "",
         "LastRewardTime", "2024-03-01 08:00"},
        {"prefs delete \"Key With Space\"", StepKind::PrefsDelete, "", "", "Key With Space"},
        {"clock advance -86400", StepKind::ClockAdvance, "", "", "", "", 0, -86400.0},
        {"input steer -0.5", StepKind::Input, "", "", "steer", "", 0, -0.5},
        {"play", StepKind::Play},
        {"play 30", StepKind::Play, "", "", "", "", 0, 30.0},
        {"screenshot shots/menu.png", StepKind::Screenshot, "", "", "", "shots/menu.png"},
        {"set asset:data/DataController CurrentLevel 7", StepKind::SetAssetField, "data/DataController", "",
         "CurrentLevel", "7"},
        {"set //Car Transform position [1, 2, 3]", StepKind::SetField, "//Car", "Transform", "position",
         "[1, 2, 3]"},
        {"set //Label Text text \"two words\"", StepKind::SetField, "//Label", "Text", "text", "two words"},
        {"raise asset:channels/LoadScene asset:scenes/ParkingDay true true", StepKind::Raise,
         "channels/LoadScene"},
        {"raise asset:channels/SceneReady", StepKind::Raise, "channels/SceneReady"},
        {"ads fill off", StepKind::AdsFill},
        {"ads latency 2.5", StepKind::AdsLatency, "", "", "", "", 0, 2.5},
        {"ads fail app-open", StepKind::AdsFail, "", "", "app-open"},
        {"ads close", StepKind::AdsClose},
        {"ads earn", StepKind::AdsEarn},
    };
    for (const Case& c : cases) {
        // Adds the script line to each failure message of this round, as the checks below don't
        // name it.
        SCOPED_TRACE(c.line);
        const Step step = ParseGood(c.line);
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.line, 7);
        EXPECT_EQ(step.path, c.path);
        EXPECT_EQ(step.type, c.type);
        EXPECT_EQ(step.name, c.name);
        EXPECT_EQ(step.value.text, c.value);
        EXPECT_EQ(step.count, c.count);
        EXPECT_DOUBLE_EQ(step.seconds, c.seconds);
    }
}

// An argument remembers whether it was quoted, because true is a flag and "true" is a text. Unlike
// a command's path it also keeps its asset: prefix, which tells an asset from a plain word.
TEST(ScenarioParser, KeepsArgumentsAndTheirQuoting) {
    const Step raise = ParseGood("raise asset:channels/LoadScene asset:scenes/ParkingDay true \"false\"");
    ASSERT_EQ(raise.arguments.size(), 3u);
    EXPECT_EQ(raise.arguments[0].text, "asset:scenes/ParkingDay");
    EXPECT_FALSE(raise.arguments[1].quoted);
    EXPECT_TRUE(raise.arguments[2].quoted);

    const Step invoke = ParseGood("invoke //Gender GenderButton SelectGender 1");
    ASSERT_EQ(invoke.arguments.size(), 1u);
    EXPECT_EQ(invoke.arguments[0].text, "1");

    const Step focus = ParseGood("focus gained");
    EXPECT_EQ(focus.kind, StepKind::Focus);
    EXPECT_TRUE(focus.flag);
    EXPECT_FALSE(ParseGood("focus lost").flag);
}

// Reads each condition behind expect and again behind wait-until, so both commands have to accept
// the same conditions. The defaults in Case are expectations too: a condition without a comparison
// must leave op at Equal and number at 0.
TEST(ScenarioParser, ReadsEachCondition) {
    struct Case {
        std::string condition;
        ConditionKind kind;
        std::string subject = {};
        std::string type = {};
        std::string field = {};
        CompareOp op = CompareOp::Equal;
        std::string value = {};
        int64_t number = 0;
    };
    // The right side of a comparison ends up in one of two places. Conditions such as prefs-int,
    // log count and coins put it into number and leave value empty; text, field and prefs-string
    // keep the word in value, even one like false. not-clickable may carry part of the expected
    // reason there.
    const std::vector<Case> cases = {
        {"scene MainMenu loaded", ConditionKind::SceneLoaded, "MainMenu"},
        {"scene Startup not-loaded", ConditionKind::SceneNotLoaded, "Startup"},
        {"active-scene MainMenu", ConditionKind::ActiveScene, "MainMenu"},
        {"active //PrivacyPolicyPanel", ConditionKind::Active, "//PrivacyPolicyPanel"},
        {"inactive Startup:/PrivacyPolicyPanel/AcceptButton", ConditionKind::Inactive,
         "Startup:/PrivacyPolicyPanel/AcceptButton"},
        {"prefs-has PrivacyPolicyConsent", ConditionKind::PrefsHas, "PrivacyPolicyConsent"},
        {"prefs-missing Profile", ConditionKind::PrefsMissing, "Profile"},
        {"prefs-int Parking_UnlockedLevels >= 2", ConditionKind::PrefsInt, "Parking_UnlockedLevels", "", "",
         CompareOp::GreaterEqual, "", 2},
        {"prefs-string LastRewardTime != \"\"", ConditionKind::PrefsString, "LastRewardTime", "", "",
         CompareOp::NotEqual, ""},
        {"log contains \"Level Start\"", ConditionKind::LogContains, "Level Start"},
        {"log count \"Level Start\" < 3", ConditionKind::LogCount, "Level Start", "", "", CompareOp::Less, "",
         3},
        {"text //CoinsText == \"150\"", ConditionKind::Text, "//CoinsText", "", "", CompareOp::Equal, "150"},
        {"clickable //AcceptButton", ConditionKind::Clickable, "//AcceptButton"},
        {"not-clickable //AcceptButton", ConditionKind::NotClickable, "//AcceptButton"},
        {"not-clickable //AcceptButton \"is covered by\"", ConditionKind::NotClickable, "//AcceptButton", "",
         "", CompareOp::Equal, "is covered by"},
        {"field //SceneLoader SceneLoader isLoading == false", ConditionKind::Field, "//SceneLoader",
         "SceneLoader", "isLoading", CompareOp::Equal, "false"},
        {"field asset:data/DataController SelectedGameMode != Parking", ConditionKind::AssetField,
         "data/DataController", "", "SelectedGameMode", CompareOp::NotEqual, "Parking"},
        {"coins > 100", ConditionKind::Coins, "", "", "", CompareOp::Greater, "", 100},
        {"coins <= -1", ConditionKind::Coins, "", "", "", CompareOp::LessEqual, "", -1},
        {"quit-requested", ConditionKind::QuitRequested},
        {"ad showing rewarded", ConditionKind::AdShowing, "rewarded"},
        {"ad showing none", ConditionKind::AdShowing, "none"},
    };
    for (const Case& c : cases) {
        for (const std::string command : {"expect ", "wait-until "}) {
            SCOPED_TRACE(command + c.condition);
            const Step step = ParseGood(command + c.condition);
            EXPECT_EQ(step.kind, command == "expect " ? StepKind::Expect : StepKind::WaitUntil);
            const Condition& got = step.condition;
            EXPECT_EQ(got.kind, c.kind);
            EXPECT_EQ(got.subject, c.subject);
            EXPECT_EQ(got.type, c.type);
            EXPECT_EQ(got.field, c.field);
            EXPECT_EQ(got.op, c.op);
            EXPECT_EQ(got.value.text, c.value);
            EXPECT_EQ(got.number, c.number);
            // The condition keeps its own source text without the command word; the runner prints
            // it as what was expected when a step fails.
            EXPECT_EQ(got.text, c.condition);
        }
    }
}

// A timeout at the end belongs to the command and not to the condition, so the subject stays
// MainMenu. Without one, seconds holds the default and not 0.
TEST(ScenarioParser, WaitUntilTakesAnOptionalTimeout) {
    EXPECT_DOUBLE_EQ(ParseGood("wait-until scene MainMenu loaded").seconds,
                     ScenarioParser::kDefaultTimeoutSeconds);
    const Step step = ParseGood("wait-until scene MainMenu loaded timeout 4.5");
    EXPECT_DOUBLE_EQ(step.seconds, 4.5);
    EXPECT_EQ(step.condition.subject, "MainMenu");
    // A quoted "timeout" is the text being looked for, not the keyword.
    const Step quoted = ParseGood("wait-until log contains \"timeout\"");
    EXPECT_EQ(quoted.condition.subject, "timeout");
}

TEST(ScenarioParser, QuotedTextsTakeEscapes) {
    // Raw strings show the script text as typed: an escaped quote becomes a plain one, a double
    // backslash a single one, and the # stays because it stands inside quotes.
    const Step step = ParseGood(R"(expect log contains "say \"hi\" \\ # not a comment")");
    EXPECT_EQ(step.condition.subject, R"(say "hi" \ # not a comment)");
    // An empty quoted text is a word that is present, not a missing one.
    EXPECT_EQ(ParseGood("expect log contains \"\"").condition.subject, "");
}

// A refused line must yield an error and no step at all. Only the telling words of a message are
// compared, such as the bad word or the list of choices, so the rest can be reworded.
TEST(ScenarioParser, RefusesMalformedLines) {
    struct Case {
        std::string line;
        std::string mentions;
    };
    // Numbers have to fit their use and not just look numeric: 3000000000 is beyond the 2147483647
    // of a 32-bit int, a wait can't be negative or infinite, and "3" in quotes is a text.
    // 2024-02-30 has the right form but is no day of the calendar. A timeout with nothing after it
    // is taken as a surplus word, hence the unexpected.
    const std::vector<Case> cases = {
        {"jump", "unknown command \"jump\""},
        {"\"start\"", "quoted"},
        {"start now", "unexpected \"now\""},
        {"frames", "frame count is missing"},
        {"frames -1", "whole number"},
        {"frames 1.5", "whole number"},
        {"frames \"3\"", "whole number"},
        {"wait soon", "number"},
        {"wait -1", "number"},
        {"wait inf", "number"},
        {"wait-until", "condition is missing"},
        {"wait-until scene A loaded timeout", "unexpected \"timeout\""},
        {"wait-until scene A loaded timeout x", "timeout"},
        {"expect", "condition is missing"},
        {"expect nothing", "unknown condition"},
        {"expect scene MainMenu", "scene state is missing"},
        {"expect scene MainMenu open", "loaded, not-loaded"},
        {"expect active PrivacyPolicyPanel", "not an object path"},
        {"expect active //", "not an object path"},
        {"expect active Startup:", "not an object path"},
        {"expect prefs-int Key = 1", "comparison"},
        {"expect prefs-int Key == one", "whole number"},
        {"expect prefs-string Key < \"a\"", "only == and !="},
        {"expect log holds \"x\"", "contains, count"},
        {"expect log count \"x\" == -1", "whole number"},
        {"expect field asset:data/X Field ==", "value is missing"},
        {"expect field asset: Field == 1", "asset:PATH"},
        {"expect field //X Type", "field is missing"},
        {"expect field //X Type f == two words", "quote a text"},
        {"expect coins", "comparison"},
        {"expect quit-requested now", "unexpected"},
        {"click AcceptButton", "not an object path"},
        {"expect clickable //X \"reason\"", "unexpected"},
        {"expect not-clickable //X \"a\" \"b\"", "unexpected"},
        {"invoke //X Type", "operation is missing"},
        {"invoke //X Type Op 1 2", "at most one"},
        {"invoke //X Type Op asset:scenes/A", "not an asset"},
        {"prefs", "preferences command is missing"},
        {"prefs wipe", "clear, set-int"},
        {"prefs set-int Key", "value is missing"},
        {"prefs set-int Key 3000000000", "whole number"},
        {"prefs set-int \"\" 1", "key is empty"},
        {"prefs set-string Key two words", "unexpected \"words\""},
        {"prefs clear all", "unexpected"},
        {"clock set tomorrow", "ISO 8601"},
        {"clock set 2024-02-30T00:00:00", "ISO 8601"},
        {"clock advance", "seconds is missing"},
        {"clock stop", "set, advance"},
        {"focus away", "lost, gained"},
        {"input nitro 1", "throttle, brake"},
        {"input throttle 2", "number from 0 to 1"},
        {"screenshot shot.jpg", ".png"},
        {"set asset:data/DataController CurrentLevel", "value is missing"},
        {"set //X Type", "field is missing"},
        {"set X Type f 1", "not an object path"},
        {"raise channels/LoadScene", "asset:PATH"},
        {"raise asset:channels/LoadScene asset:", "names no asset"},
        {"expect log contains \"unclosed", "not closed"},
        {R"(expect log contains "bad \n escape")", "backslash"},
        {"expect log contains \"a\"b", "followed by a space"},
        {"expect log contains x\"y\"", "quote inside a word"},
        {"ads fail popup", "the advertisement format is one of"},
        {"ads fill maybe", "not \"maybe\""},
        {"ads latency -1", "seconds"},
        {"ads close now", "unexpected \"now\""},
        {"expect ad showing banner", "not \"banner\""},
    };
    for (const Case& c : cases) {
        const ScenarioParser::LineResult r = ScenarioParser::ParseLine(c.line, 3);
        EXPECT_FALSE(r.step) << c.line;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.line << " gave: " << r.error;
    }
}

// Line numbers count the lines of the text, not the steps: comments and blank lines give no step
// but still move the count. The steps are therefore at 3, 6 and 8 and the errors at 4 and 7.
// Reading goes on after an error, so one pass reports them all.
TEST(ScenarioParser, NumbersLinesAndCollectsEveryError) {
    const Scenario s = ScenarioParser::Parse(
        "# first start\n"
        "\n"
        "start   # comment after a command\n"
        "frames x\n"
        "   \t\n"
        "expect scene MainMenu loaded\r\n"
        "bogus\n"
        "quit");
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[0].line, 3);
    // The comment and the blanks before it are cut from the text that the runner will echo.
    EXPECT_EQ(s.steps[0].text, "start");
    EXPECT_EQ(s.steps[1].line, 6);
    EXPECT_EQ(s.steps[1].condition.subject, "MainMenu");
    EXPECT_EQ(s.steps[2].line, 8);
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0].line, 4);
    EXPECT_EQ(s.errors[1].line, 7);
}

// An empty text is a valid scenario with nothing to do, not an error.
TEST(ScenarioParser, EmptyScenarioHasNoSteps) {
    const Scenario s = ScenarioParser::Parse("");
    EXPECT_TRUE(s.steps.empty());
    EXPECT_TRUE(s.errors.empty());
}

}  // namespace
}  // namespace qm::app
