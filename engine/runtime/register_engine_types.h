#pragma once

namespace qm::engine {

// Registers the engine's own reflected types. Safe to call more than once.
void RegisterEngineTypes();

}  // namespace qm::engine
