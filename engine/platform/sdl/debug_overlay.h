#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

union SDL_Event;
struct SDL_Window;

namespace qm::engine {

class EngineServices;
class Component;
class SceneObject;

// The developer overlay (F1): frame times, the loaded scenes' object trees with every component's
// reflected fields (plain numbers and switches editable), the preferences store, time scale and
// quality level. Drawn with Dear ImGui over the composite, so screenshots show it while it is open.
class DebugOverlay {
  public:
    // Needs the window's OpenGL context current. `es`: the context is OpenGL ES.
    DebugOverlay(EngineServices& engine, SDL_Window* window, void* context, bool es);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool Visible() const { return _visible; }
    void Toggle() { _visible = !_visible; }
    // Gives the overlay an event while it is visible. True when the overlay keeps it (the pointer
    // or keyboard is over it), so the game should not also act on it.
    bool Handle(const SDL_Event& event);
    // Records a frame's real duration for the graph (every frame, drawn or not).
    void RecordFrame(float seconds);
    // Builds and draws the overlay into the currently bound framebuffer.
    void Draw();

  private:
    void DrawStats();
    void DrawScenes();
    void DrawObject(SceneObject& object);
    void DrawComponent(Component& component);
    void DrawPreferences();

    EngineServices& _engine;
    bool _visible = false;
    std::array<float, 240> _frameTimes{};
    size_t _frameIndex = 0;
    size_t _recorded = 0;
};

}  // namespace qm::engine
