/*
 * Measures and places the children of a layout group along a main and a cross axis.
 * CollectChildren and MeasureChildren fill two parallel lists, which both PreferredSize and
 * Arrange rebuild before use. PreferredSize adds the lists up, while Arrange writes anchors, size
 * and offset into each child and leaves the actual placing to a later step.
 */
#include "engine/ui/layout/layout_group.h"

#include <algorithm>

#include "engine/core/engine_services.h"
#include "engine/core/scene_object.h"
#include "engine/ui/layout/layout_hint.h"
#include "engine/ui/layout/preferred_size.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace qm::engine {

void LayoutGroup::ForceLayoutUpdate() {
    if (UiSystem* system = Services().FindExtension<UiSystem>()) {
        system->ForceLayoutUpdate();
    }
}

void LayoutGroup::CollectChildren(const UiRect& self) {
    _children.clear();
    const SceneObject& owner = self.Owner();
    for (size_t i = 0; i < owner.ChildCount(); ++i) {
        const SceneObject* child = owner.Child(i);
        if (!child->ActiveFlag()) {
            continue;
        }
        UiRect* rect = FindUiRect(*child);
        if (!rect) {
            continue;
        }
        // A disabled hint is ignored, so its child takes part in the layout again.
        const LayoutHint* hint = rect->GetParts().hint;
        if (hint && hint->Enabled() && hint->ignoreLayout) {
            continue;
        }
        _children.push_back(rect);
    }
}

// Must follow CollectChildren, since entry i here belongs to child i there. An axis the group does
// not control keeps the child's current size.
void LayoutGroup::MeasureChildren(const TextMetrics& metrics) {
    const bool control[2] = {controlChildWidth, controlChildHeight};
    _wanted.resize(_children.size());
    for (size_t i = 0; i < _children.size(); ++i) {
        UiRect& child = *_children[i];
        glm::vec2 wanted = child.size;
        if (control[0] || control[1]) {
            const glm::vec2 preferred = PreferredSizeOf(child, metrics);
            for (int axis = 0; axis < 2; ++axis) {
                if (control[axis]) {
                    wanted[axis] = preferred[axis];
                }
            }
        }
        _wanted[i] = wanted;
    }
}

glm::vec2 LayoutGroup::PreferredSize(UiRect& self, const TextMetrics& metrics) {
    CollectChildren(self);
    MeasureChildren(metrics);
    const int main = MainAxis();
    const int cross = 1 - main;
    glm::vec2 total(0.0f);
    for (const glm::vec2& wanted : _wanted) {
        total[main] += wanted[main];
        total[cross] = std::max(total[cross], wanted[cross]);
    }
    // The count is unsigned, so subtracting 1 from an empty list would wrap to a huge number. An
    // empty group prefers just its padding.
    if (!_wanted.empty()) {
        total[main] += spacing * static_cast<float>(_wanted.size() - 1);
    }
    return total + glm::vec2(padding.Horizontal(), padding.Vertical());
}

void LayoutGroup::Arrange(UiRect& self, const TextMetrics& metrics) {
    CollectChildren(self);
    if (_children.empty()) {
        return;
    }
    MeasureChildren(metrics);
    const int main = MainAxis();
    const int cross = 1 - main;
    const bool control[2] = {controlChildWidth, controlChildHeight};
    const bool expand[2] = {expandChildWidth, expandChildHeight};
    const glm::vec2 inner = self.LocalRect().size - glm::vec2(padding.Horizontal(), padding.Vertical());
    const glm::vec2 share = AlignmentShare(childAlignment);
    const float count = static_cast<float>(_children.size());

    float used = spacing * (count - 1.0f);
    for (const glm::vec2& wanted : _wanted) {
        used += wanted[main];
    }
    // With 300 inside, two children of 50 and spacing 10, 110 is used and each slot grows by 190 /
    // 2 = 95. Without expansion the 190 stays free, and centring starts the row at 95. When
    // children overflow, the free space is negative and a centred row spills out evenly at both
    // ends.
    const float slotExtra = expand[main] ? std::max(0.0f, inner[main] - used) / count : 0.0f;
    // Offsets run rightwards along x and downwards along y from the padded top-left corner.
    float position = (inner[main] - used - slotExtra * count) * share[main];
    for (size_t i = 0; i < _children.size(); ++i) {
        UiRect& child = *_children[i];
        const glm::vec2 wanted = _wanted[i];
        const float slot = wanted[main] + slotExtra;
        glm::vec2 extent;
        glm::vec2 offset;
        // A controlled child fills its slot; any other keeps its size and is aligned within the
        // slot.
        extent[main] = control[main] ? slot : wanted[main];
        offset[main] = position + (slot - extent[main]) * share[main];
        extent[cross] = control[cross] && expand[cross] ? inner[cross] : wanted[cross];
        offset[cross] = (inner[cross] - extent[cross]) * share[cross];
        position += slot + spacing;

        // Both anchors sit at the parent's top left corner, so size is the child's full extent and
        // the parent's size adds nothing.
        child.anchorMin = glm::vec2(0.0f, 1.0f);
        child.anchorMax = glm::vec2(0.0f, 1.0f);
        child.size = extent;
        // The offset locates the pivot, and y is negated because it points up while the layout
        // runs down. A 40 by 20 child with a centred pivot, padding 10 and zero offset gets (30,
        // -20).
        child.anchorOffset = glm::vec2(padding.left + offset.x + child.pivot.x * extent.x,
                                       -(padding.top + offset.y + (1.0f - child.pivot.y) * extent.y));
    }
}

}  // namespace qm::engine
