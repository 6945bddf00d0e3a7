#pragma once

#include <vector>

#include "engine/core/callback_list.h"
#include "engine/reflect/operation_call.h"
#include "engine/ui/selectable.h"

namespace qm::engine {

// A pressable widget. A click (pointer press and release over it, Enter or A while it has the focus,
// or Click()) runs its author bindings in order, then its C++ click listeners. Clicks on a button
// that is not interactable (itself or through a canvas group), disabled or inactive do nothing.
class Button final : public Selectable {
  public:
    std::vector<OperationCall> onClick;

    // Returns false (nothing called) when the button cannot be pressed now.
    bool Click();
    bool CanBePressed() const { return IsInteractable(); }

    // C++ listeners, called after the author bindings on every click.
    CallbackList<void()>& ClickListeners() { return _clickListeners; }

    void Press() override { Click(); }
    void WhenClicked(const PointerData&) override { Click(); }

    static void Reflect(TypeBuilder<Button>& t) {
        t.Field("onClick", &Button::onClick).Operation("Click", &Button::ClickOperation);
    }

  private:
    void ClickOperation() { Click(); }

    CallbackList<void()> _clickListeners{"click listener"};
};

}  // namespace qm::engine
