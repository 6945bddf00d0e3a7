/*
 * Checks the built-in text measuring, which estimates sizes from character counts, and its
 * replacement by another implementation. The table calls the approximate metrics directly; the
 * last test goes through a text component and the UI system, which supplies whichever metrics are
 * installed.
 */
#include <gtest/gtest.h>

#include "engine/ui/layout/approximate_text_metrics.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

struct MeasureCase {
    const char* name;
    const char* text;
    // Zero turns wrapping off; a positive width is the limit at which lines break.
    float maxWidth;
    glm::vec2 size;  // at font size 10: 5 units a character, 12 a line
};

class TextMeasure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(TextMeasure, MeasuresLinesAndWrapsAtSpaces) {
    const MeasureCase& c = GetParam();
    const engine::ApproximateTextMetrics metrics;
    const glm::vec2 size = metrics.Measure(c.text, 10.0f, c.maxWidth);
    EXPECT_FLOAT_EQ(size.x, c.size.x);
    EXPECT_FLOAT_EQ(size.y, c.size.y);
}

// A line exactly as wide as the limit stays whole: 9 characters are 45 units. At 50, "two words
// here" would need 70, so it breaks, and the space at the break adds no width. A word that is too
// long is never split: "enormous" stays 40 wide under a limit of 20. Empty text and a trailing
// line break still count as a line of 12.
INSTANTIATE_TEST_SUITE_P(Table, TextMeasure,
                         ::testing::Values(MeasureCase{"Empty", "", 0, {0, 12}},
                                           MeasureCase{"OneLine", "Play", 0, {20, 12}},
                                           MeasureCase{"Utf8CountsCharacters", "Jou\xC3\xA9", 0, {20, 12}},
                                           MeasureCase{"Breaks", "Play\nOptions\n", 0, {35, 36}},
                                           MeasureCase{"NoWrapWhenItFits", "two words", 45, {45, 12}},
                                           MeasureCase{"Wraps", "two words here", 50, {45, 24}},
                                           MeasureCase{"WrapsEveryWord", "aa bb cc", 10, {10, 36}},
                                           MeasureCase{"LongWordStaysWhole", "a enormous b", 20, {40, 36}},
                                           MeasureCase{"WrapAndBreaks", "one two\nthree", 20, {25, 36}}),
                         CaseName());

// Font metrics the renderer might install: every character 1 unit, lines 2 units.
class NarrowMetrics final : public engine::TextMetrics {
  public:
    // Ignores the font size, so a result from here cannot be mistaken for an approximate one.
    float LineWidth(std::string_view line, float) const override { return static_cast<float>(line.size()); }
    float LineHeight(float) const override { return 2.0f; }
};

TEST_F(UiFixture, TheRenderersMetricsReplaceTheApproximateOnes) {
    auto& text = MakeRect(MakeCanvas(), "Label").Owner().Attach<engine::Text>();
    text.text = "Settings";
    text.fontSize = 40;
    // 8 characters at half of font size 40 are 160 units.
    EXPECT_FLOAT_EQ(text.PreferredSize(ui->Metrics(), 0).x, 160.0f);
    const NarrowMetrics narrow;
    // Installed by address, so the object has to outlive its use; passing null below brings the
    // approximate metrics back before it goes out of scope.
    ui->SetTextMetrics(&narrow);
    EXPECT_FLOAT_EQ(text.PreferredSize(ui->Metrics(), 0).x, 8.0f);
    ui->SetTextMetrics(nullptr);
    EXPECT_FLOAT_EQ(text.PreferredSize(ui->Metrics(), 0).x, 160.0f);
}

}  // namespace
}  // namespace qm::test
