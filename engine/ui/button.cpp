/*
 * Turns a click into calls; pressability is checked once, so a binding that disables the button
 * still lets the listeners run.
 */
#include "engine/ui/button.h"

#include "engine/core/engine_services.h"

namespace qm::engine {

bool Button::Click() {
    if (!CanBePressed()) {
        return false;
    }
    InvokeAll(onClick, Services().GetLog());
    _clickListeners.Raise(*this);
    return true;
}

}  // namespace qm::engine
