#pragma once

#include <string>

#include "engine/platform/sdl/sdl_window.h"

namespace qm::engine {

class Engine;
class RenderSystem;
class SdlPlatform;

struct DisplayParts {
    SdlPlatform* platform = nullptr;
    RenderSystem* render = nullptr;
};

// Gives `engine` a window: opens it (or a hidden offscreen one), adds the SDL platform extension
// (events, focus, input, pacing) and a RenderSystem drawing through OpenGL. Call once, before the
// first frame. On failure nothing is added, and the parts are null with `error` set.
DisplayParts OpenWindow(Engine& engine, const WindowOptions& options, std::string& error);

}  // namespace qm::engine
