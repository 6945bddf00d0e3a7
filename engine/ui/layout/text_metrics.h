#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace qm::engine {

// How wide and tall text is, in canvas units. Headless runs use ApproximateTextMetrics; the renderer
// installs the real font's metrics with UiSystem::SetTextMetrics.
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;

    // Width of `line` (no line breaks in it) at `fontSize`.
    virtual float LineWidth(std::string_view line, float fontSize) const = 0;
    // Distance from one line's baseline to the next at `fontSize`.
    virtual float LineHeight(float fontSize) const = 0;

    // Size of `text` at `fontSize`: explicit '\n' breaks always; with `maxWidth` > 0 words also wrap
    // greedily at spaces (a word wider than the line stays whole on its own line).
    glm::vec2 Measure(std::string_view text, float fontSize, float maxWidth) const;
};

}  // namespace qm::engine
