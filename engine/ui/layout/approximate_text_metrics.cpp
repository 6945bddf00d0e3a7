#include "engine/ui/layout/approximate_text_metrics.h"

#include <algorithm>

namespace qm::engine {

float ApproximateTextMetrics::LineWidth(std::string_view line, float fontSize) const {
    // Continuation bytes (10xxxxxx) do not start a character.
    const auto glyphs = std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; });
    return static_cast<float>(glyphs) * _glyphWidth * fontSize;
}

}  // namespace qm::engine
