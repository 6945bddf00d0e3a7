#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/operation_call.h"

namespace qm::engine {

// A pressable widget: its author bindings run in order when it is clicked. Clicks on an inactive or
// non-interactable button do nothing.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<OperationCall> onClick;

    // Returns false (nothing called) when the button cannot be pressed now.
    bool Click();
    bool CanBePressed() const { return interactable && IsActiveAndEnabled(); }

    static void Reflect(TypeBuilder<Button>& t) {
        t.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick).Operation("Click", &Button::ClickOperation);
    }

private:
    void ClickOperation() { Click(); }
};

}  // namespace qm::engine
