#pragma once

#include <functional>
#include <string>

#include "engine/runtime/engine.h"

namespace qm::bench {

// Runs frames until `done` holds, at most `maxFrames`; whether it holds.
bool RunUntil(engine::Engine& e, const std::function<bool()>& done, int maxFrames);

// Boots the shipped game with the consent stored and enters ParkingDay level 1 the way the menus do
// (the selection, the load channel, the scene loader), until the level has its player car and its
// solution path. Empty on success, otherwise what did not happen.
std::string EnterParkingDayLevelOne(engine::Engine& e);

}  // namespace qm::bench
