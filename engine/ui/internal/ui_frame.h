#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/rect.h"
#include "engine/ui/ui_draw_item.h"

namespace qm::engine {

class ScrollView;
class Selectable;
class UiRect;

// A selectable found by the layout pass, with what the canvas groups above it decided.
struct SelectableEntry {
    Selectable* selectable = nullptr;
    UiRect* rect = nullptr;
    bool groupsAllow = true;
    Rect clip;
    bool clipped = false;
};

// What one layout pass found, in draw order. Pointers stay valid until the frame's destruction step.
class UiFrame {
  public:
    void Clear() {
        items.clear();
        selectables.clear();
        scrollViews.clear();
    }

    // The topmost graphic at a screen point that stops the pointer, or null.
    const UiDrawItem* Raycast(glm::vec2 screen) const;
    // Where a click on this selectable lands: the centre of its rectangle, in screen pixels.
    static glm::vec2 CentreOf(const SelectableEntry& entry);
    // Whether a press at the centre of this selectable would reach it.
    bool Reaches(const SelectableEntry& entry) const;
    const SelectableEntry* Find(const Selectable* selectable) const;

    std::vector<UiDrawItem> items;
    std::vector<SelectableEntry> selectables;
    std::vector<ScrollView*> scrollViews;
};

}  // namespace qm::engine
