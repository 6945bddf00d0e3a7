#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/engine_extension.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/platform/sdl/sdl_window.h"

union SDL_Event;

namespace qm::engine {

class EngineServices;
class UiSystem;
class RenderSystem;
class DebugOverlay;
class SdlGamepads;
enum class NavigationDirection;

// Engine extension for a windowed run: pumps SDL's events each frame into the engine (quit request,
// focus gained and lost, window resize and F11 fullscreen), into its Input (keyboard, mouse as
// finger 0, touch, game controllers) and into the UI (pointer, wheel, and arrow keys / Enter /
// gamepad as menu navigation), and paces frames to Application::TargetFrameRate when the clock is
// real. F1 shows the debug overlay.
class SdlPlatform final : public EngineExtension {
  public:
    SdlPlatform(EngineServices& engine, std::shared_ptr<SdlWindow> window, RenderSystem* render);
    ~SdlPlatform() override;

    SdlWindow& GetWindow() { return *_window; }
    // Shows or hides the debug overlay (F1); it is set up the first time it is shown.
    void ToggleOverlay();
    // Null until the overlay was first shown.
    DebugOverlay* Overlay() { return _overlay.get(); }

    FramePhases Phases() const override { return {FramePhase::Input, FramePhase::EndOfFrame}; }
    void RunPhase(FramePhase phase) override;

  private:
    void OnPlatformEvents();
    void OnEndFrame();
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void HandleGamepadNavigation(const SDL_Event& event);
    void Pointer(PointerInput::Kind kind, int id, glm::vec2 windowPixels);
    void Navigate(NavigationDirection direction);
    void Submit();
    // Screen coordinates to drawable pixels (they differ on high-DPI screens).
    float PixelScale() const;

    EngineServices& _engine;
    std::shared_ptr<SdlWindow> _window;
    RenderSystem* _render;
    UiSystem* _ui;
    std::unique_ptr<SdlGamepads> _gamepads;
    std::unique_ptr<DebugOverlay> _overlay;
    FramePacer::Clock::time_point _lastFrameEnd{};
    FramePacer _pacer;
    bool _mouseDown = false;
    // Stick held over the navigation threshold: -1/+1 per axis, 0 when centred.
    glm::ivec2 _stickNavigation{0};
    uint64_t _drawnBefore = 0;
};

}  // namespace qm::engine
