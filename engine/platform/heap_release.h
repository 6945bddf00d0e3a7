#pragma once

namespace qm::engine {

// Hands the heap's free pages back to the system. Loading a scene, building shaders and the first
// frame that draws them leave megabytes of freed memory between live blocks, which the allocator
// would otherwise keep resident for the rest of the run. Takes about a millisecond; call it when a
// burst of work is over, not every frame.
void ReleaseFreedHeap();

}  // namespace qm::engine
