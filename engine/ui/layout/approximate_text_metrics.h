#pragma once

#include "engine/ui/layout/text_metrics.h"

namespace qm::engine {

// Font-free metrics for headless runs: every character (UTF-8 code point) is `glyphWidth` × the font
// size wide and a line is `lineHeight` × the font size tall. Good enough for layout, never for drawing.
class ApproximateTextMetrics final : public TextMetrics {
  public:
    explicit ApproximateTextMetrics(float glyphWidth = 0.5f, float lineHeight = 1.2f)
        : _glyphWidth(glyphWidth), _lineHeight(lineHeight) {}

    float LineWidth(std::string_view line, float fontSize) const override;
    float LineHeight(float fontSize) const override { return _lineHeight * fontSize; }

  private:
    float _glyphWidth;
    float _lineHeight;
};

}  // namespace qm::engine
