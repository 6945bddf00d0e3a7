#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/ui/events/pointer_event.h"

namespace qm::engine {

class Component;
class FocusNavigator;
class UiFrame;
class PointerHandler;
class Selectable;

// Turns pointer events into widget calls: press, release and click on the nearest selectable above
// the graphic hit at the press; drags (past a threshold, or at once for sliders) on the nearest
// drag handler, which also cancels the click; wheel turns on the nearest scroll handler; hover for
// the highlighted tint. Each pointer id is tracked on its own, up to kMaxPointers at once.
class PointerRouter {
  public:
    static constexpr int kMaxPointers = 10;
    // Screen pixels a press must travel before it becomes a drag.
    static constexpr float kDragThreshold = 10.0f;

    // True when a widget was called (the layout may have changed).
    bool Handle(const PointerEvent& event, const UiFrame& frame, FocusNavigator& focus);
    // Forgets every pointer (shutdown, or a tree torn down under the pointers).
    void Reset();

  private:
    struct Pointer {
        int id = 0;
        bool used = false;
        bool down = false;
        bool dragging = false;
        bool clickable = false;
        Ref<Selectable> press;
        Ref<Component> dragOwner;
        PointerHandler* drag = nullptr;
        Ref<Selectable> hover;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };

    Pointer* Slot(int id);
    static void Hover(Pointer& pointer, Selectable* now);
    bool Down(Pointer& pointer, glm::vec2 position, const UiFrame& frame, FocusNavigator& focus);
    bool MoveTo(Pointer& pointer, glm::vec2 position, const UiFrame& frame);
    bool Up(Pointer& pointer, glm::vec2 position, const UiFrame& frame);

    std::array<Pointer, kMaxPointers> _pointers;
};

}  // namespace qm::engine
