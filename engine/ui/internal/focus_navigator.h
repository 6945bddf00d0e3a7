#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/events/navigation_event.h"

namespace qm::engine {

class UiFrame;
class Selectable;
struct SelectableEntry;

// Keyboard and gamepad focus. The focus can be held invisibly (after a pointer press, so touch
// menus show no highlight) or shown (after a key); the first key press only shows it. A move goes
// to the selectable whose centre lies ahead, nearest and most nearly straight ahead, among those a
// click at their centre would reach; with no focus, the first key focuses the top-left one.
class FocusNavigator {
  public:
    Selectable* Focused() const { return _focused.Get(); }
    bool IsShown() const { return _shown && _focused.IsSet(); }
    void SetFocus(Selectable* selectable, bool shown);

    // Both return true when they pressed or moved something.
    bool Move(NavigationDirection direction, const UiFrame& frame);
    bool Submit(const UiFrame& frame);

    // Drops a focus whose widget can no longer take it.
    void Validate(const UiFrame& frame);

  private:
    bool Eligible(const SelectableEntry& entry, const UiFrame& frame) const;
    const SelectableEntry* Current(const UiFrame& frame) const;
    bool FocusFirst(const UiFrame& frame);

    Ref<Selectable> _focused;
    bool _shown = false;
    struct Candidate {
        const SelectableEntry* entry;
        float score;
    };
    std::vector<Candidate> _candidates;
};

}  // namespace qm::engine
