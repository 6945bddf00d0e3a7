#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// Switches for a whole branch of the UI tree: the object it sits on (which needs a UiRect,
// like every UI object) and everything below.
// Nested groups combine: alphas multiply, and any group that is not interactable or does not block
// the pointer switches that off for the branch below it.
class CanvasGroup final : public Component {
  public:
    // Opacity of the branch, 0 (transparent) .. 1 (opaque); multiplies with the groups above.
    float alpha = 1.0f;
    // False: every widget below ignores the pointer and focus (it is drawn disabled).
    bool interactable = true;
    // False: the branch's graphics let the pointer through to whatever lies beneath them.
    bool blocksPointer = true;

    static void Reflect(TypeBuilder<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksPointer", &CanvasGroup::blocksPointer);
    }
};

}  // namespace qm::engine
