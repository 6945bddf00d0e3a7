#pragma once

namespace qm::engine {

class Component;

// Drawn components (cameras, lights, mesh renderers, particle systems, scene lighting) call these
// from WhenEnabled and WhenDisabled, so that the render step gathers them without walking the tree.
void JoinRenderGather(Component& component);
void LeaveRenderGather(Component& component);

}  // namespace qm::engine
