#pragma once

#include <glm/glm.hpp>

namespace qm::engine {

class TextMetrics;
class UiRect;

// The size a UI object asks a layout group or a content size fitter for, in canvas units:
// a layout group's children with its spacing and padding, a text's measured size (unwrapped width;
// height wrapped at the current width), or nothing; a LayoutHint's preferred sizes override.
glm::vec2 PreferredSizeOf(UiRect& rect, const TextMetrics& metrics);

}  // namespace qm::engine
