#pragma once

namespace qm::game {

// Registers every reflected component and data asset type of the game (and the engine's). Safe to
// call more than once; must run before content is read.
void RegisterTypes();

}  // namespace qm::game
