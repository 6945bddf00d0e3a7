#include "engine/platform/sdl/sdl_window.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <SDL.h>
#include <fmt/format.h>

namespace qm::engine {

namespace {

void RequestCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The scene is drawn into our own multisampled targets; the window needs none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

// SDL falls back to a driver that draws nowhere when the named display cannot be reached; a window
// there would be a game nobody can see. Asked for by name, that driver is what the user wants.
bool FellBackToNoScreen() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* chosen = SDL_GetCurrentVideoDriver();
    if ((asked != nullptr && *asked != '\0') || chosen == nullptr) {
        return false;
    }
    const std::string_view driver(chosen);
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    if (options.offscreen) {
        // Must precede SDL_Init: it picks the driver once.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The program stops on SIGINT and SIGTERM itself; SDL would turn them into a quit request that a
    // scenario run never looks at.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    if (!options.offscreen && FellBackToNoScreen()) {
        const char* x = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        error = fmt::format("no display server answers (DISPLAY={}, WAYLAND_DISPLAY={})", x ? x : "unset",
                            wayland ? wayland : "unset");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->_offscreen = options.offscreen;
    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen && !options.offscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (!window->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->_window, 320, 180);
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->_window, window->_context);
    // Adaptive vsync first (a late frame tears instead of waiting a whole refresh), then plain.
    window->_vsync = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    return window;
}

SdlWindow::~SdlWindow() {
    if (_context) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

glm::ivec2 SdlWindow::Size() const {
    glm::ivec2 size(0);
    SDL_GetWindowSize(_window, &size.x, &size.y);
    return size;
}

glm::ivec2 SdlWindow::DrawableSize() const {
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
    return size;
}

void SdlWindow::SwapBuffers() {
    SDL_GL_SwapWindow(_window);
}

bool SdlWindow::IsFullscreen() const {
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::Resize(glm::ivec2 size) {
    if (IsFullscreen()) {
        SetFullscreen(false);
    }
    SDL_SetWindowSize(_window, size.x, size.y);
}

void SdlWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(_window, title.c_str());
}

unsigned SdlWindow::Id() const {
    return SDL_GetWindowID(_window);
}

}  // namespace qm::engine
