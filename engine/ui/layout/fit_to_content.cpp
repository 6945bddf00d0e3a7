/*
 * Sets a rectangle's size from its preferred size on the axes that ask for it.
 */
#include "engine/ui/layout/fit_to_content.h"

#include "engine/ui/layout/preferred_size.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

void FitToContent::Fit(UiRect& rect, glm::vec2 parentSize, const TextMetrics& metrics) const {
    if (horizontalFit == FitMode::None && verticalFit == FitMode::None) {
        return;
    }
    const glm::vec2 preferred = PreferredSizeOf(rect, metrics);
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Preferred) {
            // Size is what is added to the anchor span: preferring 300 in a 400 wide parent with
            // anchors 0 to 0.5 gives 300 - 200 = 100.
            rect.size[axis] =
                preferred[axis] - parentSize[axis] * (rect.anchorMax[axis] - rect.anchorMin[axis]);
        }
    }
}

}  // namespace qm::engine
