#include "engine/ui/button.h"

#include "engine/runtime/engine.h"

namespace qm::engine {

bool Button::Click() {
    if (!CanBePressed()) {
        return false;
    }
    InvokeAll(onClick, GetEngine().GetLog());
    _clickListeners.Raise(*this);
    return true;
}

}  // namespace qm::engine
