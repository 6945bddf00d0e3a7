#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine_extension.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"

namespace qm::engine {

class Engine;
class UiSystem;
class SceneLighting;
class UiPainter;
class SceneObject;

// Engine extension that draws the loaded scenes each frame through a Renderer: it gathers enabled
// cameras, lights, mesh renderers, particle systems and the scene lighting of the active scene, then
// the UI over them, and redraws only when something visible changed (any transform, material,
// light, camera or UI change, live particles, a resize or an explicit request), so a still
// menu costs almost nothing. With a renderer that draws the UI it reports the screen size to
// the UI system and gives it the real font's text metrics (DejaVu Sans).
class RenderSystem final : public EngineExtension {
  public:
    RenderSystem(Engine& engine, std::unique_ptr<Renderer> renderer);
    ~RenderSystem() override;

    Renderer& GetRenderer() { return *_renderer; }
    const RenderFrame& LastFrame() const { return _frame; }

    // Draws the next frame even if nothing changed (window exposed, resized).
    void RequestRedraw() { _forceRedraw = true; }
    // Something drawn over everything each frame while `visible()` holds (the debug overlay); it
    // runs inside Draw with the frame's image bound. Empty functions remove it.
    void SetOverlay(std::function<void()> draw, std::function<bool()> visible);
    // Gathers and draws the current state now, then writes it to `file` as a PNG. False with `error`
    // when there are no pixels (null renderer) or the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
    // Like SaveScreenshot but into memory.
    bool Capture(PixelImage& image, std::string& error);

    uint64_t DrawnFrames() const { return _drawn; }
    // When Present() first returned (the first frame shown), on the wall clock; none before.
    std::optional<std::chrono::system_clock::time_point> FirstPresentTime() const { return _firstPresent; }
    uint64_t SkippedFrames() const { return _skipped; }
    // The cost of the last frame's render step.
    const RenderStats& Stats() const { return _stats; }

    void OnPlatformEvents() override;
    void OnRender() override;
    void OnShutdown() override;

  private:
    void Gather();
    void GatherObject(const SceneObject& object);
    uint64_t Signature() const;
    void AttachUi();
    void PaintUi();
    void ApplyQuality();

    Engine& _engine;
    std::unique_ptr<Renderer> _renderer;
    UiSystem* _interface = nullptr;
    std::unique_ptr<UiPainter> _painter;
    std::function<void()> _overlayDraw;
    std::function<bool()> _overlayVisible;
    bool _overlayWasVisible = false;
    RenderFrame _frame;
    const SceneLighting* _activeLighting = nullptr;
    const SceneLighting* _anyLighting = nullptr;
    std::vector<std::pair<int, RenderView>> _sortedViews;
    int _qualityLevel = -1;
    uint64_t _lastSignature = 0;
    bool _forceRedraw = true;
    uint64_t _drawn = 0;
    uint64_t _skipped = 0;
    RenderStats _stats;
    std::optional<std::chrono::system_clock::time_point> _firstPresent;
};

}  // namespace qm::engine
