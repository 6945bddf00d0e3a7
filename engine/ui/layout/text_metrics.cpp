/*
 * Measures text by splitting it at '\n' and wrapping each paragraph on its own, while one shared
 * tally gathers the line count and the widest line for the final size.
 */
#include "engine/ui/layout/text_metrics.h"

#include <algorithm>

namespace qm::engine {

namespace {

struct Lines {
    int count = 0;
    float widest = 0.0f;
};

// One paragraph (no '\n'), word-wrapped into `maxWidth` when that is positive.
void MeasureParagraph(const TextMetrics& metrics, std::string_view paragraph, float fontSize, float maxWidth,
                      Lines& out) {
    if (maxWidth <= 0.0f) {
        out.widest = std::max(out.widest, metrics.LineWidth(paragraph, fontSize));
        ++out.count;
        return;
    }
    size_t lineStart = 0;
    size_t lineEnd = 0;  // end of the last word that fits on the current line
    size_t pos = 0;
    // The test includes the end position, so an empty paragraph still makes one pass and counts as
    // a line.
    while (pos <= paragraph.size()) {
        size_t wordEnd = paragraph.find(' ', pos);
        if (wordEnd == std::string_view::npos) {
            wordEnd = paragraph.size();
        }
        const float width = metrics.LineWidth(paragraph.substr(lineStart, wordEnd - lineStart), fontSize);
        // With a limit of 10 and characters 1 wide, "aaaa bbbb cc" closes its first line at 9,
        // because adding "cc" gives 12. A line that holds no word yet never closes here, which
        // keeps an overlong word whole.
        if (width > maxWidth && lineEnd > lineStart) {
            out.widest = std::max(
                out.widest, metrics.LineWidth(paragraph.substr(lineStart, lineEnd - lineStart), fontSize));
            ++out.count;
            lineStart = pos;
        }
        lineEnd = wordEnd;
        pos = wordEnd + 1;
    }
    out.widest =
        std::max(out.widest, metrics.LineWidth(paragraph.substr(lineStart, lineEnd - lineStart), fontSize));
    ++out.count;
}

}  // namespace

glm::vec2 TextMetrics::Measure(std::string_view text, float fontSize, float maxWidth) const {
    Lines lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        MeasureParagraph(
            *this, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
            fontSize, maxWidth, lines);
        // A final '\n' leaves an empty rest that is measured too: "a\n" counts two lines, and
        // empty text counts one.
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return {lines.widest, static_cast<float>(lines.count) * LineHeight(fontSize)};
}

}  // namespace qm::engine
