#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine_extension.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/platform/sdl/sdl_window.h"

union SDL_Event;

namespace qm::engine {

class Engine;
class RenderSystem;
class SdlGamepads;

// Engine extension for a windowed run: pumps SDL's events each frame into the engine (quit request,
// focus gained and lost, window resize and F11 fullscreen) and into its Input (keyboard, mouse as
// finger 0, touch, game controllers), and paces frames to Application::TargetFrameRate when the
// clock is real.
class SdlPlatform final : public EngineExtension {
  public:
    SdlPlatform(Engine& engine, std::shared_ptr<SdlWindow> window, RenderSystem* render);
    ~SdlPlatform() override;

    SdlWindow& GetWindow() { return *_window; }
    // Every pointer event also goes here, in window pixels (set by the interface layer).
    void SetPointerSink(std::function<void(const struct PointerInput&)> sink) {
        _pointerSink = std::move(sink);
    }

    void OnPlatformEvents() override;
    void OnEndFrame() override;

  private:
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    // Screen coordinates to drawable pixels (they differ on high-DPI screens).
    float PixelScale() const;

    Engine& _engine;
    std::shared_ptr<SdlWindow> _window;
    RenderSystem* _render;
    std::unique_ptr<SdlGamepads> _gamepads;
    std::function<void(const PointerInput&)> _pointerSink;
    FramePacer _pacer;
    bool _mouseDown = false;
    uint64_t _drawnBefore = 0;
};

}  // namespace qm::engine
