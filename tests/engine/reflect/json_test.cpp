/*
 * Covers the JSON parser and writer: which texts are accepted, which line an error names, whether
 * values keep their source lines, and whether written text parses back to the same content. The
 * last two tests feed the parser extreme nesting and randomly damaged text, where it has to return
 * normally and describe a failure.
 */
#include <random>

#include <gtest/gtest.h>

#include "engine/reflect/json.h"

namespace qm::engine {
namespace {

struct ParseCase {
    const char* text;
    bool ok;
    // Counted from 1. Cases that parse put 0 here, and it is not compared for them.
    int errorLine;
};

class JsonParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(JsonParse, AcceptsStrictJsonAndNamesTheLineOfAnError) {
    const ParseCase& c = GetParam();
    JsonParseError error;
    const auto value = ParseJson(c.text, &error);
    EXPECT_EQ(value.has_value(), c.ok) << c.text << " -> " << error.message;
    if (!c.ok) {
        EXPECT_EQ(error.line, c.errorLine) << c.text;
        EXPECT_FALSE(error.message.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonParse,
    ::testing::Values(ParseCase{R"({"a": [1, 2.5, -3e2, true, false, null, "x\u00e9\n"]})", true, 0},
                      ParseCase{"  \n[]\n", true, 0}, ParseCase{"{\n\"a\": 1,\n}", false, 3},
                      ParseCase{"{\"a\": 1 \"b\": 2}", false, 1}, ParseCase{"{\"a\": 1, \"a\": 2}", false, 1},
                      ParseCase{"[1, 2", false, 1}, ParseCase{"\"unterminated", false, 1},
                      ParseCase{"\"bad \\q escape\"", false, 1}, ParseCase{"\"\\ud800\"", false, 1},
                      ParseCase{"01", false, 1}, ParseCase{"1e999", false, 1}, ParseCase{"[1] 2", false, 1},
                      ParseCase{"// comment\n{}", false, 1}, ParseCase{"\n\n{\"k\": tru}", false, 3},
                      ParseCase{"", false, 1}));

TEST(Json, ValuesRememberTheirLines) {
    const auto value = ParseJson("{\n  \"a\": 1,\n  \"b\": [\n    true\n  ]\n}");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->line, 1);
    EXPECT_EQ(value->Find("a")->line, 2);
    EXPECT_EQ(value->Find("b")->items.at(0).line, 4);
}

TEST(Json, WriteThenParseRoundTrips) {
    const char* text = R"({"name": "Q\"uote\\", "n": 12, "f": 0.25, "list": [1, {"x": null}], "t": true})";
    const auto value = ParseJson(text);
    ASSERT_TRUE(value);
    for (const int indent : {-1, 2}) {
        const auto again = ParseJson(WriteJson(*value, indent));
        ASSERT_TRUE(again);
        // Both trees are written with the default indent, so the layout used in between cannot
        // affect the comparison.
        EXPECT_EQ(WriteJson(*again), WriteJson(*value));
    }
    EXPECT_EQ(value->Find("name")->string, "Q\"uote\\");
    EXPECT_TRUE(value->Find("f")->kind == JsonValue::Kind::Float);
}

TEST(Json, DeepNestingIsRefusedNotAStackOverflow) {
    const std::string deep(100000, '[');
    JsonParseError error;
    EXPECT_FALSE(ParseJson(deep, &error));
    // The brackets are also never closed, so the message has to show that depth was the reason for
    // refusal.
    EXPECT_NE(error.message.find("deep"), std::string::npos);
}

// Mutations of a real scene file: the parser must never crash and must either parse or report.
TEST(Json, MutatedInputNeverCrashes) {
    const std::string seed =
        R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "T", "fields": {"x": [1, 2.5, "s\u0041"]}}]}]})";
    // A fixed seed yields the same 3000 texts on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string text = seed;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0:
                    text[at] = static_cast<char>(rng() % 256);
                    break;
                case 1:
                    text.erase(at, 1 + rng() % 8);
                    break;
                default:
                    // The literal has eleven characters; index 11 is its terminating zero byte, so
                    // NULs are inserted as well.
                    text.insert(at, 1, "{}[]\",:\\0e-"[rng() % 12]);
            }
            // Keeps the modulo that picks the next position from dividing by zero.
            if (text.empty()) {
                text = "x";
            }
        }
        JsonParseError error;
        const auto value = ParseJson(text, &error);
        if (!value) {
            EXPECT_GE(error.line, 1);
            EXPECT_FALSE(error.message.empty());
        }
    }
}

}  // namespace
}  // namespace qm::engine
