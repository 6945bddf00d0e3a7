/*
 * Logs events through the analytics service that `A()` returns, then checks what reached the event
 * file, as raw lines, as parsed JSON or through `ReadEventFile`. Collection is off when the engine
 * starts, so a test that logs has to switch it on first. `LogEvent` returns true for an event that
 * was written and false for one that was dropped or refused. A table of refused events covers the
 * rules for names and parameters, and a separate test sits exactly on their upper limits.
 */
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/log.h"
#include "tests/packages/analytics/analytics_fixture.h"

namespace qm::test {
namespace {

using analytics::EventParameter;

// An event logged while collection is off is dropped, not held back: "Before" does not turn up
// once collection is switched on. Switching off and on again continues the same file, so "During"
// and "Again" follow each other.
TEST_F(AnalyticsTest, EventsAreKeptOnlyWhileCollectionIsOn) {
    EXPECT_FALSE(A().IsAnalyticsCollectionEnabled());
    EXPECT_FALSE(A().LogEvent("Before", {{"n", 1}}));
    A().SetAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(A().LogEvent("During", {{"n", 2}}));
    A().SetAnalyticsCollectionEnabled(false);
    EXPECT_FALSE(A().LogEvent("After", {{"n", 3}}));
    A().SetAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(A().LogEvent("Again", {{"n", 4}}));

    const analytics::EventFileContents file = analytics::ReadEventFile(A().EventsFile());
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.badLines, 0u);
    EXPECT_EQ(file.events[0].name, "During");
    EXPECT_EQ(file.events[1].name, "Again");
    EXPECT_EQ(file.events[1].Find("n")->value, 4);
}

// Quotes and backslashes must be escaped in the line and come back unchanged after parsing. The
// `int64_t` extremes show that values stay integers all the way, since a double cannot hold 2^63 -
// 1 exactly.
TEST_F(AnalyticsTest, EachEventIsOneWellFormedLine) {
    A().SetAnalyticsCollectionEnabled(true);
    ASSERT_TRUE(A().LogEvent("Level Complete", {{"Parking", 3}}));
    ASSERT_TRUE(A().LogEvent("say \"hi\" \\ bye", {{"a\\b", -7}, {"quote\"d", 0}}));
    ASSERT_TRUE(A().LogEvent("Limits", {{"max", std::numeric_limits<int64_t>::max()},
                                        {"min", std::numeric_limits<int64_t>::min()}}));
    ASSERT_TRUE(A().LogEvent("No Parameters"));

    const std::vector<std::string> lines = EventLines();
    ASSERT_EQ(lines.size(), 4u);
    // Matches the raw text, because parsing would hide a change in key order or spacing.
    EXPECT_NE(lines[0].find(R"("event": "Level Complete", "params": {"Parking": 3}})"), std::string::npos)
        << lines[0];
    const std::vector<engine::JsonValue> json = JsonLines(A().EventsFile());
    ASSERT_EQ(json.size(), 4u);
    const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    for (const engine::JsonValue& line : json) {
        ASSERT_TRUE(line.Find("time") && line.Find("time")->IsString());
        EXPECT_TRUE(std::regex_match(line.Find("time")->string, iso)) << line.Find("time")->string;
        // The three members are `time`, `event` and `params`; a fourth would fail here.
        EXPECT_EQ(line.members.size(), 3u);
    }
    EXPECT_EQ(json[1].Find("event")->string, "say \"hi\" \\ bye");
    EXPECT_EQ(json[1].Find("params")->Find("a\\b")->integer, -7);
    EXPECT_EQ(json[1].Find("params")->Find("quote\"d")->integer, 0);
    EXPECT_EQ(json[2].Find("params")->Find("max")->integer, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(json[2].Find("params")->Find("min")->integer, std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(json[3].Find("params")->IsObject());
    EXPECT_TRUE(json[3].Find("params")->members.empty());
}

TEST_F(AnalyticsTest, TimeIsTheCurrentUtcTime) {
    A().SetAnalyticsCollectionEnabled(true);
    // The time is parsed back in whole seconds, so the lower bound is floored too. An event
    // written at 12:00:05.700 reads as 12:00:05 and would otherwise fall before a start of
    // 12:00:05.650.
    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    ASSERT_TRUE(A().LogEvent("Now"));
    const auto after = std::chrono::system_clock::now();
    const std::string time = analytics::ReadEventFile(A().EventsFile()).events.at(0).time;
    std::tm parts{};
    // The format ends before the milliseconds. `timegm` then takes the parts as UTC, where
    // `mktime` would apply the local time zone.
    ASSERT_TRUE(strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &parts)) << time;
    const auto written = std::chrono::system_clock::from_time_t(timegm(&parts));
    EXPECT_GE(written, before) << time;
    EXPECT_LE(written, after) << time;
}

// `why` labels the case in test output, and `logged` is a fragment that the warning must contain.
struct RefusedCase {
    std::string why;
    std::string name;
    std::vector<EventParameter> parameters;
    std::string logged;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.why;
}

class RefusedEventTest : public AnalyticsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedEventTest, IsNotWrittenAndIsLogged) {
    const RefusedCase& c = GetParam();
    A().SetAnalyticsCollectionEnabled(true);
    EXPECT_FALSE(A().LogEvent(c.name, c.parameters));
    // The prefix and the reason are counted separately, so a refusal that warned twice would fail.
    EXPECT_EQ(Log().Count("analytics: event refused: ", engine::LogLevel::Warning), 1u);
    EXPECT_EQ(Log().Count(c.logged, engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(EventLines().empty());
    EXPECT_TRUE(A().LogEvent("Fine", {{"n", 1}}));  // the service carries on
}

// The names p0, p1 and so on differ, so a long list breaks the count limit without also breaking
// the rule against twins.
std::vector<EventParameter> ManyParameters(size_t count) {
    std::vector<EventParameter> out;
    for (size_t i = 0; i < count; ++i) {
        out.push_back({"p" + std::to_string(i), static_cast<int64_t>(i)});
    }
    return out;
}

// 65 characters and 33 parameters are one past their limits. "\xc3\xa9" is one accented letter in
// UTF-8, two bytes outside ASCII. A tab inside a name is expected in the log as a backslash and a
// t.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedEventTest,
    ::testing::Values(
        RefusedCase{"EmptyName", "", {}, "the event name is empty"},
        RefusedCase{"LongName", std::string(65, 'x'), {}, "is longer than 64 characters"},
        RefusedCase{"NewLine", "two\nlines", {}, "holds a character that is not printable ASCII"},
        RefusedCase{"NotAscii", "caf\xc3\xa9", {}, "holds a character that is not printable ASCII"},
        RefusedCase{"EmptyParameter", "Event", {{"", 1}}, "a parameter name is empty (event \"Event\")"},
        RefusedCase{"ControlInParameter", "Event", {{"a\tb", 1}}, "a parameter name \"a\\tb\" holds"},
        RefusedCase{"TwinParameters", "Event", {{"a", 1}, {"a", 2}}, "has two parameters named \"a\""},
        RefusedCase{"TooManyParameters", "Event", ManyParameters(33), "has more than 32 parameters"}));

TEST_F(AnalyticsTest, LongestNamesAndMostParametersAreKept) {
    A().SetAnalyticsCollectionEnabled(true);
    // 31 generated parameters and one with a 64-character name make exactly 32, so both limits are
    // met at once.
    std::vector<EventParameter> parameters = ManyParameters(31);
    parameters.push_back({std::string(64, 'p'), 1});
    EXPECT_TRUE(A().LogEvent(std::string(64, 'e'), parameters));
    const analytics::EventFileContents file = analytics::ReadEventFile(A().EventsFile());
    ASSERT_EQ(file.events.size(), 1u);
    EXPECT_EQ(file.events[0].parameters.size(), 32u);
    EXPECT_EQ(file.events[0].parameters.back().name, std::string(64, 'p'));
}

// The pair of thread and index is unique to one call. 8 threads with 100 events each must give 800
// events and 800 distinct pairs: a lost line lowers the first number, a duplicate the second, and
// a torn line raises `badLines`.
TEST_F(AnalyticsTest, ThreadsLoggingAtOnceNeverInterleaveLines) {
    A().SetAnalyticsCollectionEnabled(true);
    constexpr int kThreads = 8;
    constexpr int kEach = 100;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // `t` is copied into the lambda, because the loop changes it while the thread runs.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                A().LogEvent("Tick", {{"thread", t}, {"i", i}});
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const analytics::EventFileContents file = analytics::ReadEventFile(A().EventsFile());
    EXPECT_EQ(file.badLines, 0u);
    std::set<std::pair<int64_t, int64_t>> seen;
    for (const analytics::RecordedEvent& e : file.events) {
        seen.insert({e.Find("thread")->value, e.Find("i")->value});
    }
    EXPECT_EQ(file.events.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kEach));
}

// A restart appends to the existing file but does not carry over the collection setting, which has
// to be switched on again.
TEST_F(AnalyticsTest, EventsOfEarlierRunsAreKept) {
    A().SetAnalyticsCollectionEnabled(true);
    A().LogEvent("First Run");
    RestartEngine();
    EXPECT_FALSE(A().IsAnalyticsCollectionEnabled());
    A().SetAnalyticsCollectionEnabled(true);
    A().LogEvent("Second Run");
    const analytics::EventFileContents file = analytics::ReadEventFile(A().EventsFile());
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.events[0].name, "First Run");
    EXPECT_EQ(file.events[1].name, "Second Run");
}

// The second line is valid JSON but has a value that is not an integer, and the third breaks off
// inside a key. Both count as bad without hiding the good line.
TEST_F(AnalyticsTest, ReaderCountsLinesThatAreNotEvents) {
    // Nothing has been logged yet, and `ofstream` does not create missing directories. The
    // temporary stream closes at the end of its statement, so the reader finds the complete text.
    std::filesystem::create_directories(DataDir() / "analytics");
    std::ofstream(A().EventsFile(), std::ios::binary)
        << R"({"time": "t", "event": "Good", "params": {"n": 1}})"
        << "\n"
        << R"({"time": "t", "event": "Float", "params": {"n": 1.5}})"
        << "\n"
        << "{\"time\": \"t\", \"event\": \"Torn\", \"par"
        << "\n";
    const analytics::EventFileContents file = analytics::ReadEventFile(A().EventsFile());
    EXPECT_TRUE(file.exists);
    ASSERT_EQ(file.events.size(), 1u);
    EXPECT_EQ(file.events[0].name, "Good");
    EXPECT_EQ(file.badLines, 2u);
    EXPECT_FALSE(analytics::ReadEventFile(DataDir() / "nothing.jsonl").exists);
}

}  // namespace
}  // namespace qm::test
