#pragma once

namespace qm::vcam {

// Registers VirtualCamera, CameraBrain, CameraPath and PathCart with the engine's type registry, so
// scenes can carry them. Call before content is read; later calls do nothing.
void RegisterTypes();

}  // namespace qm::vcam
