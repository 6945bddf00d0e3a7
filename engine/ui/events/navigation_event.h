#pragma once

namespace qm::engine {

enum class NavigationDirection { Left, Right, Up, Down };

// Keyboard or gamepad menu input, as the input layer reports it to UiSystem::QueueNavigation:
// arrow keys or the stick (one event per step, with the backend's repeat) move the focus, Enter or
// the A button presses the focused widget.
struct NavigationEvent {
    enum class Kind { Move, Submit };
    Kind kind = Kind::Move;
    NavigationDirection direction = NavigationDirection::Down;

    static NavigationEvent Move(NavigationDirection d) { return {Kind::Move, d}; }
    static NavigationEvent Submit() { return {Kind::Submit, NavigationDirection::Down}; }
};

}  // namespace qm::engine
