#pragma once

#include <exception>
#include <string>

#include "engine/platform/log.h"

namespace qm::engine {

// Runs `f`, and if it throws logs the error at error level with `where` (an object's path, computed
// only on failure) and carries on. Every hook, routine step, tween callback, listener and channel
// raise goes through here, so bad authored data never ends the game.
template <class Where, class F>
bool Guarded(Log& log, Where&& where, const char* what, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        try {
            log.Error(std::string(where()) + ": " + e.what() + " (in " + what + ")");
        } catch (...) {
        }
    } catch (...) {
        try {
            log.Error(std::string(where()) + ": unknown exception (in " + what + ")");
        } catch (...) {
        }
    }
    return false;
}

}  // namespace qm::engine
