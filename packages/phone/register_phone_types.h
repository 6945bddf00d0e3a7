#pragma once

namespace qm::phone {

// Registers the phone package's component types (the desktop share sheet). Idempotent.
void RegisterTypes();

}  // namespace qm::phone
