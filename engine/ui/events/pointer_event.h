#pragma once

#include <glm/glm.hpp>

namespace qm::engine {

// One pointer change, as the input layer reports it to UiSystem::QueuePointer. Positions are
// screen pixels with the origin at the bottom-left corner and y up (a backend whose windows count
// from the top flips y: height - y). Touch-first: each finger is a pointer of its own id; a mouse is
// pointer 0 and reports Move without a press to hover.
struct PointerEvent {
    enum class Kind {
        Down,    // pressed at `position`
        Up,      // released at `position`
        Move,    // moved to `position`, pressed or not
        Scroll,  // wheel turned by `scroll` (notches; y > 0 away from the user) over `position`
        Leave,   // left the window, or a finger lifted: nothing is hovered any more
    };
    Kind kind = Kind::Move;
    glm::vec2 position{0.0f};
    glm::vec2 scroll{0.0f};
    int pointerId = 0;

    static PointerEvent Down(glm::vec2 p, int id = 0) { return {Kind::Down, p, {}, id}; }
    static PointerEvent Up(glm::vec2 p, int id = 0) { return {Kind::Up, p, {}, id}; }
    static PointerEvent Move(glm::vec2 p, int id = 0) { return {Kind::Move, p, {}, id}; }
    static PointerEvent Wheel(glm::vec2 p, glm::vec2 notches) { return {Kind::Scroll, p, notches, 0}; }
    static PointerEvent Leave(int id = 0) { return {Kind::Leave, {}, {}, id}; }
};

}  // namespace qm::engine
