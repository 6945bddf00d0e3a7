/*
 * Works out the size an object asks for from its enabled layout group or, failing that, its
 * enabled text, and then lets an enabled hint replace either axis on its own.
 */
#include "engine/ui/layout/preferred_size.h"

#include "engine/ui/layout/layout_group.h"
#include "engine/ui/layout/layout_hint.h"
#include "engine/ui/layout/text_metrics.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

glm::vec2 PreferredSizeOf(UiRect& rect, const TextMetrics& metrics) {
    const UiRect::Parts& parts = rect.GetParts();
    glm::vec2 preferred(0.0f);
    if (parts.layout && parts.layout->Enabled()) {
        preferred = parts.layout->PreferredSize(rect, metrics);
    } else if (parts.text && parts.text->Enabled()) {
        preferred.x = parts.text->PreferredSize(metrics, 0.0f).x;
        // Wraps at the width the rectangle has now, so the height is current only once that width
        // is settled.
        preferred.y = parts.text->PreferredSize(metrics, rect.RectSize().x).y;
    }
    if (const LayoutHint* hint = parts.hint; hint && hint->Enabled()) {
        if (hint->preferredWidth >= 0.0f) {
            preferred.x = hint->preferredWidth;
        }
        if (hint->preferredHeight >= 0.0f) {
            preferred.y = hint->preferredHeight;
        }
    }
    return preferred;
}

}  // namespace qm::engine
