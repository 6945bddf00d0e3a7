#pragma once

#include <string>

#include <glm/glm.hpp>

namespace qm::engine {

// The surface a graphics backend draws into: an on-screen window or a hidden offscreen one. Its
// graphics context is current on the main thread for its whole life.
class Window {
  public:
    virtual ~Window() = default;

    // Size in screen coordinates (pointer positions use them) and in pixels (what is drawn).
    virtual glm::ivec2 Size() const = 0;
    virtual glm::ivec2 DrawableSize() const = 0;
    virtual void SwapBuffers() = 0;
    // True when presenting waits for the display's refresh.
    virtual bool HasVsync() const = 0;
    virtual bool IsFullscreen() const = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    // Sets the size in screen coordinates (leaves fullscreen first).
    virtual void Resize(glm::ivec2 size) = 0;
    virtual void SetTitle(const std::string& title) = 0;
};

}  // namespace qm::engine
