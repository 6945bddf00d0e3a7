/*
 * Answers position queries over the lists a layout pass has filled. Raycast does the hit testing,
 * and Reaches applies it to the centre of a selectable.
 */
#include "engine/ui/internal/ui_frame.h"

#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

const UiDrawItem* UiFrame::Raycast(glm::vec2 screen) const {
    // Items are in draw order, so going backwards meets the topmost first. The decrement in the
    // condition also copes with an empty list.
    for (size_t i = items.size(); i-- > 0;) {
        const UiDrawItem& item = items[i];
        if (!item.graphic->raycastTarget || !item.blocksPointer ||
            (item.clipped && !item.clip.Contains(screen))) {
            continue;
        }
        // Testing in local space keeps rotated rectangles exact.
        if (item.rect->LocalRect().Contains(item.rect->PassWorldToLocal(screen))) {
            return &item;
        }
    }
    return nullptr;
}

glm::vec2 UiFrame::CentreOf(const SelectableEntry& entry) {
    return glm::vec2(entry.rect->PassMatrix() * glm::vec4(entry.rect->LocalRect().Center(), 0.0f, 1.0f));
}

bool UiFrame::Reaches(const SelectableEntry& entry) const {
    const UiDrawItem* hit = Raycast(CentreOf(entry));
    return hit && hit->pressTarget == entry.selectable;
}

const SelectableEntry* UiFrame::Find(const Selectable* selectable) const {
    for (const SelectableEntry& entry : selectables) {
        if (entry.selectable == selectable) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace qm::engine
