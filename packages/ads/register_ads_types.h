#pragma once

namespace qm::ads {

// Registers the network's components and data assets (AdStage, AdNetworkSettings) once.
void RegisterTypes();

}  // namespace qm::ads
