/*
 * Measures a label, passing width 0 to the metrics when wrapping is off.
 */
#include "engine/ui/text.h"

#include "engine/ui/layout/text_metrics.h"

namespace qm::engine {

glm::vec2 Text::PreferredSize(const TextMetrics& metrics, float width) const {
    return metrics.Measure(text, fontSize, wrap ? width : 0.0f);
}

}  // namespace qm::engine
