#pragma once

#include <glm/glm.hpp>

namespace qm::engine {

// The pointer as a widget sees it; positions in screen pixels (see PointerEvent).
struct PointerData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    // Movement since the previous event of this pointer.
    glm::vec2 delta{0.0f};
};

// What a widget does with the pointer. The UI system sends a press to the nearest selectable
// above the graphic that was hit, a drag to the nearest handler above it that takes drags, and a
// wheel turn to the nearest that takes scrolling.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;

    virtual void WhenPressed(const PointerData&) {}
    virtual void WhenReleased(const PointerData&) {}
    // A press and a release over the same widget with no drag in between.
    virtual void WhenClicked(const PointerData&) {}

    virtual bool TakesDrag() const { return false; }
    // True: the drag starts with the press; false: only once the pointer has moved past the drag
    // threshold (so a press on a button inside a scroll view can still be a click).
    virtual bool DragsAtOnce() const { return false; }
    virtual void WhenDragStarted(const PointerData&) {}
    virtual void WhileDragged(const PointerData&) {}
    virtual void WhenDragEnded(const PointerData&) {}

    virtual bool TakesWheel() const { return false; }
    virtual void WhenWheelTurned(glm::vec2 /*notches*/) {}
};

}  // namespace qm::engine
