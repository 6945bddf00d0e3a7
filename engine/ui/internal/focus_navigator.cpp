/*
 * Moves the keyboard and gamepad focus among the selectables of the UI frame passed in. Move,
 * Submit and Validate start from Current, which treats a focus that is missing from the frame or
 * switched off as no focus at all. Move then offers the step to the focused widget, and otherwise
 * ranks the other widgets by direction. Focus changes go through SetFocus, which keeps the
 * highlight in step.
 */
#include "engine/ui/internal/focus_navigator.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/ui/internal/ui_frame.h"
#include "engine/ui/selectable.h"

namespace qm::engine {

namespace {

glm::vec2 DirectionVector(NavigationDirection d) {
    switch (d) {
        case NavigationDirection::Left:
            return {-1.0f, 0.0f};
        case NavigationDirection::Right:
            return {1.0f, 0.0f};
        case NavigationDirection::Up:
            return {0.0f, 1.0f};
        case NavigationDirection::Down:
            return {0.0f, -1.0f};
    }
    return {0.0f, 0.0f};
}

}  // namespace

void FocusNavigator::SetFocus(Selectable* selectable, bool shown) {
    Selectable* old = _focused.Get();
    // Refocusing the same widget skips the switch-off, so it goes straight to its new shown state.
    if (old && old != selectable) {
        old->SetFocusShown(false);
    }
    _focused.Reset(selectable);
    _shown = shown && selectable;
    if (selectable) {
        selectable->SetFocusShown(_shown);
    }
}

// Stricter than Current: a widget whose centre is clipped away or not reached cannot gain the
// focus, yet one that already has it keeps it.
bool FocusNavigator::Eligible(const SelectableEntry& entry, const UiFrame& frame) const {
    const Selectable& s = *entry.selectable;
    if (!s.interactable || !s.navigable || !entry.groupsAllow || !s.IsRunning()) {
        return false;
    }
    const glm::vec2 centre = UiFrame::CentreOf(entry);
    return (!entry.clipped || entry.clip.Contains(centre)) && frame.Reaches(entry);
}

const SelectableEntry* FocusNavigator::Current(const UiFrame& frame) const {
    const Selectable* focused = _focused.Get();
    if (!focused) {
        return nullptr;
    }
    const SelectableEntry* entry = frame.Find(focused);
    return entry && entry->groupsAllow && focused->interactable && focused->navigable ? entry : nullptr;
}

void FocusNavigator::Validate(const UiFrame& frame) {
    if (_focused.IsSet() && !Current(frame)) {
        SetFocus(nullptr, false);
    }
}

bool FocusNavigator::Move(NavigationDirection direction, const UiFrame& frame) {
    const SelectableEntry* current = Current(frame);
    // With a hidden focus, the first step only reveals where it is; nothing moves and the result
    // is false.
    if (current && !_shown) {
        SetFocus(current->selectable, true);
        return false;
    }
    // The focused widget gets the first say; when it uses the step itself, no neighbour is
    // searched for.
    if (current && current->selectable->Navigate(direction)) {
        return true;
    }
    if (!current) {
        return FocusFirst(frame);
    }
    _candidates.clear();
    const glm::vec2 ahead = DirectionVector(direction);
    const glm::vec2 from = UiFrame::CentreOf(*current);
    for (const SelectableEntry& entry : frame.selectables) {
        if (entry.selectable == current->selectable) {
            continue;
        }
        const glm::vec2 v = UiFrame::CentreOf(entry) - from;
        const float along = glm::dot(ahead, v);
        // Drops widgets behind or exactly level, and also those with the same centre, which would
        // make the score 0/0.
        if (along <= 0.0f) {
            continue;
        }
        // Near and straight ahead wins; sideways distance counts double, so the next button in a row
        // beats the diagonal one as far away along the row.
        const float across = glm::dot(v, v) - along * along;
        // Straight ahead at 100 units scores 100/10000 = 0.01, and at 200 units 0.005; a diagonal
        // offset of (100, 100) scores 100/30000, about 0.0033, so it loses to both.
        _candidates.push_back({&entry, along / (along * along + 2.0f * across)});
    }
    // Comparing entry addresses on a tie gives distinct entries a definite order, so equal scores
    // do not leave the choice to the sort.
    std::sort(_candidates.begin(), _candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.score != b.score ? a.score > b.score : a.entry < b.entry;
    });
    // Eligibility is tested in score order, so the search ends at the first widget that passes.
    for (const Candidate& c : _candidates) {
        if (Eligible(*c.entry, frame)) {
            SetFocus(c.entry->selectable, true);
            return true;
        }
    }
    return false;
}

bool FocusNavigator::FocusFirst(const UiFrame& frame) {
    const SelectableEntry* best = nullptr;
    glm::vec2 bestCentre(0.0f);
    for (const SelectableEntry& entry : frame.selectables) {
        const glm::vec2 centre = UiFrame::CentreOf(entry);
        // Reading order: the highest row (within half a unit), then the leftmost in it.
        const bool better = !best || centre.y > bestCentre.y + 0.5f ||
                            (centre.y >= bestCentre.y - 0.5f && centre.x < bestCentre.x);
        // An ineligible widget never becomes the best, so it cannot shut out usable ones further
        // down.
        if (better && Eligible(entry, frame)) {
            best = &entry;
            bestCentre = centre;
        }
    }
    if (best) {
        SetFocus(best->selectable, true);
    }
    return best != nullptr;
}

bool FocusNavigator::Submit(const UiFrame& frame) {
    const SelectableEntry* current = Current(frame);
    if (!current) {
        return false;
    }
    // The focus is set before the press, so a focus change made by the press itself is not
    // overwritten.
    SetFocus(current->selectable, true);
    current->selectable->Press();
    return true;
}

}  // namespace qm::engine
