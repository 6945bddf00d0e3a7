#pragma once

#include "engine/input/key.h"

namespace qm::engine {

// Our key for an SDL scancode (the key's place, not its layout label); Unknown for others.
Key KeyFromScancode(int scancode);

}  // namespace qm::engine
