#pragma once

namespace qm::vehicle {

// Registers the vehicle package's reflected types (after the engine's, which it registers first).
// Safe to call more than once.
void RegisterTypes();

}  // namespace qm::vehicle
