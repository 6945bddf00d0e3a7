#pragma once

#include <functional>
#include <string>

#include "engine/runtime/engine.h"

namespace qm::bench {

// Runs frames until `done` holds, at most `maxFrames`; whether it holds.
bool RunUntil(engine::Engine& e, const std::function<bool()>& done, int maxFrames);

// Boots the shipped game with the consent stored and enters `sceneName` (its mode and time of day
// from its name) at 1-based `level` the way the menus do (the selection, the load channel, the scene
// loader), until the level has its player car. Empty on success, otherwise what did not happen.
std::string EnterLevel(engine::Engine& e, const std::string& sceneName, int level);

// EnterLevel for ParkingDay level 1, which also waits for its solution path.
std::string EnterParkingDayLevelOne(engine::Engine& e);

}  // namespace qm::bench
