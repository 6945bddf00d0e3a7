/*
 * Keeps a small state record for each pointer id and translates its events into calls on widgets.
 * Handle finds the record and dispatches: Down remembers the press target and drag owner, MoveTo
 * may turn the press into a drag, and Up delivers release, click and drag end, then clears both.
 * Targets come from a raycast into the frame of the last layout pass, and Hover is updated along
 * the way.
 */
#include "engine/ui/internal/pointer_router.h"

#include "engine/core/scene_object.h"
#include "engine/ui/internal/focus_navigator.h"
#include "engine/ui/internal/ui_frame.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"

namespace qm::engine {

namespace {

// The last field is the movement since the previous event, so callers must build this before they
// overwrite lastPosition. A press passes the same point three times and gets zero movement.
PointerData DataFor(int id, glm::vec2 position, glm::vec2 pressPosition, glm::vec2 last) {
    return PointerData{id, position, pressPosition, position - last};
}

// A drag handler takes the drag only while it could take any pointer input.
bool CanDrag(const Component& owner) {
    if (!owner.IsRunning() || !GroupsAllowInteraction(owner.Owner())) {
        return false;
    }
    // Only a selectable has a flag of its own to check; a scroll view needs just to be running and
    // allowed by its groups.
    const auto* selectable = dynamic_cast<const Selectable*>(&owner);
    return !selectable || selectable->interactable;
}

}  // namespace

// Searches every slot for the id before claiming a free one, because a known id may sit behind a
// free slot. Returns null when all slots are taken by other ids.
PointerRouter::Pointer* PointerRouter::Slot(int id) {
    Pointer* free = nullptr;
    for (Pointer& p : _pointers) {
        if (p.used && p.id == id) {
            return &p;
        }
        if (!p.used && !free) {
            free = &p;
        }
    }
    if (free) {
        *free = Pointer{};
        free->id = id;
        free->used = true;
    }
    return free;
}

void PointerRouter::Reset() {
    for (Pointer& p : _pointers) {
        // Unhover first, while the record still knows the widget, or its highlight would stay on.
        // Pressed or dragged widgets get no release or drag end here.
        Hover(p, nullptr);
        p = Pointer{};
    }
}

void PointerRouter::Hover(Pointer& pointer, Selectable* now) {
    Selectable* before = pointer.hover.Get();
    if (before == now) {
        return;
    }
    if (before) {
        before->SetHovered(false);
    }
    pointer.hover.Reset(now);
    if (now) {
        now->SetHovered(true);
    }
}

bool PointerRouter::Handle(const PointerEvent& event, const UiFrame& frame, FocusNavigator& focus) {
    Pointer* pointer = Slot(event.pointerId);
    if (!pointer) {
        return false;  // more fingers than tracked: the extra ones are ignored
    }
    switch (event.kind) {
        case PointerEvent::Kind::Down:
            return Down(*pointer, event.position, frame, focus);
        case PointerEvent::Kind::Move:
            return MoveTo(*pointer, event.position, frame);
        case PointerEvent::Kind::Up:
            return Up(*pointer, event.position, frame);
        case PointerEvent::Kind::Scroll: {
            const UiDrawItem* hit = frame.Raycast(event.position);
            ScrollView* target = hit ? hit->scrollTarget : nullptr;
            if (!target || !CanDrag(*target)) {
                return false;
            }
            target->WhenWheelTurned(event.scroll);
            return true;
        }
        // Leaving while pressed ends the press as a release at the last known position, which can
        // still click. Hover is cleared afterwards because Up sets it again. Up alone keeps the
        // slot in use; only Leave and Reset free it.
        case PointerEvent::Kind::Leave: {
            const bool wasDown = pointer->down;
            const bool called = wasDown && Up(*pointer, pointer->lastPosition, frame);
            Hover(*pointer, nullptr);
            pointer->used = false;
            return called;
        }
    }
    return false;
}

bool PointerRouter::Down(Pointer& pointer, glm::vec2 position, const UiFrame& frame, FocusNavigator& focus) {
    bool called = false;
    // A second press with no release between them first finishes the old one, so each WhenPressed
    // is paired off before the next.
    if (pointer.down) {
        called = Up(pointer, pointer.lastPosition, frame);
    }
    const UiDrawItem* hit = frame.Raycast(position);
    Hover(pointer, hit ? hit->pressTarget : nullptr);
    pointer.down = true;
    pointer.dragging = false;
    pointer.clickable = true;
    pointer.pressPosition = pointer.lastPosition = position;
    Selectable* press = hit ? hit->pressTarget : nullptr;
    // A widget that cannot be pressed still swallows the press: nothing beneath it hears it.
    pointer.press.Reset(press && press->IsInteractable() ? press : nullptr);
    // Kept even when the press target cannot be pressed, so a scroll view can still be dragged by
    // a disabled button inside it.
    pointer.dragOwner.Reset(hit ? hit->dragOwner : nullptr);
    pointer.drag = hit ? hit->dragHandler : nullptr;
    if (Selectable* s = pointer.press.Get()) {
        focus.SetFocus(s, false);
        s->WhenPressed(DataFor(pointer.id, position, position, position));
        called = true;
    } else {
        focus.SetFocus(nullptr, false);
    }
    return called;
}

bool PointerRouter::MoveTo(Pointer& pointer, glm::vec2 position, const UiFrame& frame) {
    const PointerData data = DataFor(pointer.id, position, pointer.pressPosition, pointer.lastPosition);
    pointer.lastPosition = position;
    const UiDrawItem* hit = frame.Raycast(position);
    Hover(pointer, hit ? hit->pressTarget : nullptr);
    // The drag handler is a raw pointer to the same widget, so the owner reference is what tells
    // whether it may be called.
    Component* owner = pointer.dragOwner.Get();
    if (!pointer.down || !owner || !pointer.drag) {
        return false;
    }
    if (!pointer.dragging) {
        // A press at (100, 100) moved to (106, 108) has travelled exactly 10 pixels, which is
        // enough. If the owner cannot drag yet, the state stays unchanged and the next move tries
        // again.
        const bool far = glm::length(position - pointer.pressPosition) >= kDragThreshold;
        if (!(pointer.drag->DragsAtOnce() || far) || !CanDrag(*owner)) {
            return false;
        }
        pointer.dragging = true;
        // Once a drag has begun, the release no longer clicks, even back over the pressed widget.
        pointer.clickable = false;
        pointer.drag->WhenDragStarted(data);
    }
    pointer.drag->WhileDragged(data);
    return true;
}

bool PointerRouter::Up(Pointer& pointer, glm::vec2 position, const UiFrame& frame) {
    const PointerData data = DataFor(pointer.id, position, pointer.pressPosition, pointer.lastPosition);
    pointer.lastPosition = position;
    pointer.down = false;
    // Read before any widget runs: a listener may rebuild the frame.
    const UiDrawItem* hit = frame.Raycast(position);
    Selectable* under = hit ? hit->pressTarget : nullptr;
    bool called = false;
    if (Selectable* press = pointer.press.Get()) {
        press->WhenReleased(data);
        called = true;
        // Interactability is asked again because the release handler has just run and may have
        // changed it.
        if (pointer.clickable && under == press && press->IsInteractable()) {
            press->WhenClicked(data);
        }
    }
    if (pointer.dragging && pointer.dragOwner.IsSet()) {
        pointer.drag->WhenDragEnded(data);
        called = true;
    }
    pointer.dragging = false;
    pointer.press.Reset();
    pointer.dragOwner.Reset();
    pointer.drag = nullptr;
    // The handlers above may have stopped the widget, and a stopped one must not be marked as
    // hovered.
    Hover(pointer, under && under->IsRunning() ? under : nullptr);
    return called;
}

}  // namespace qm::engine
