#pragma once

#include <memory>
#include <string>

#include "engine/render/window.h"

struct SDL_Window;

namespace qm::engine {

struct WindowOptions {
    std::string title = "Quillmark";
    // Screen coordinates.
    int width = 1280;
    int height = 720;
    // Hidden window on SDL's offscreen video driver (EGL, no display server): screenshots and render
    // tests where no display exists.
    bool offscreen = false;
    bool fullscreen = false;
    bool vsync = true;
};

// An SDL2 window with an OpenGL 3.3 core context (resizable, high-DPI aware). Owns SDL's video
// subsystem for its lifetime; one per process.
class SdlWindow final : public Window {
  public:
    // Null with `error` set when the video driver, the window or the context cannot be had.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    glm::ivec2 Size() const override;
    glm::ivec2 DrawableSize() const override;
    void SwapBuffers() override;
    bool HasVsync() const override { return _vsync; }
    bool IsFullscreen() const override;
    void SetFullscreen(bool fullscreen) override;
    void Resize(glm::ivec2 size) override;
    void SetTitle(const std::string& title) override;

    bool IsOffscreen() const { return _offscreen; }
    // SDL's id of the window (events name it).
    unsigned Id() const;
    // For libraries that drive the window themselves (the debug overlay).
    SDL_Window* Native() const { return _window; }
    void* NativeContext() const { return _context; }

  private:
    SdlWindow() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _vsync = false;
    bool _offscreen = false;
};

}  // namespace qm::engine
