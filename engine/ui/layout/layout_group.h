#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/layout/alignment.h"
#include "engine/ui/layout/padding.h"

namespace qm::engine {

class TextMetrics;
class UiRect;

// Places the active children of its object in a row (HorizontalLayout) or a column
// (VerticalLayout), first child first (left, or top), `spacing` apart inside `padding`. The group
// drives its children's anchors (top-left), anchored positions and, where it controls them, sizes:
// - a controlled axis takes the child's preferred size (PreferredSizeOf), an uncontrolled one keeps
//   the child's own `size`;
// - expanding shares the free space along the row equally between the children's slots, and
//   across the row fills the whole inner height (or width) of a controlled axis;
// - `childAlignment` places the whole row in the free space, and a child in its slot.
// Layout runs in every layout pass; ForceLayoutUpdate brings it (and every rectangle) up to date now.
class LayoutGroup : public Component {
  public:
    Padding padding;
    float spacing = 0.0f;
    Alignment childAlignment = Alignment::UpperLeft;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool expandChildWidth = false;
    bool expandChildHeight = false;

    // 0: children side by side along x; 1: stacked along y (downwards).
    virtual int MainAxis() const = 0;

    // Recomputes every UI rectangle now, so positions read afterwards are current.
    void ForceLayoutUpdate();

    // Engine use (layout pass): places the children inside `self`, the group's own rectangle.
    void Arrange(UiRect& self, const TextMetrics& metrics);
    // The size that holds every child with the spacing and padding.
    glm::vec2 PreferredSize(UiRect& self, const TextMetrics& metrics);

    static void Reflect(TypeBuilder<LayoutGroup>& t) {
        t.Field("padding", &LayoutGroup::padding)
            .Field("spacing", &LayoutGroup::spacing)
            .Field("childAlignment", &LayoutGroup::childAlignment)
            .Field("controlChildWidth", &LayoutGroup::controlChildWidth)
            .Field("controlChildHeight", &LayoutGroup::controlChildHeight)
            .Field("expandChildWidth", &LayoutGroup::expandChildWidth)
            .Field("expandChildHeight", &LayoutGroup::expandChildHeight)
            .Operation("ForceLayoutUpdate", &LayoutGroup::ForceLayoutUpdate);
    }

  private:
    void CollectChildren(const UiRect& self);
    // Per child, the size along each axis it gets before any expansion.
    void MeasureChildren(const TextMetrics& metrics);

    std::vector<UiRect*> _children;
    std::vector<glm::vec2> _wanted;
};

}  // namespace qm::engine
