#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/engine_extension.h"
#include "engine/core/ref.h"
#include "engine/reflect/field_digest.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"

namespace qm::engine {

class EngineServices;
class UiSystem;
class SceneLighting;
class UiPainter;
class SceneObject;
class Component;
class StaticBatcher;

// Engine extension that draws the loaded scenes each frame through a Renderer: it gathers the running
// cameras, lights, mesh renderers, particle systems and the scene lighting of the active scene (they
// register while enabled), then the UI over them, and redraws only when something visible changed:
// the transform or any reflected field of a drawn component or graphic, what is drawn, live
// particles, a resize or an explicit request. So a still menu costs almost nothing. With a renderer that
// draws the UI it reports the screen size to the UI system and gives it the real font's text metrics (DejaVu
// Sans).
class RenderSystem final : public EngineExtension {
  public:
    RenderSystem(EngineServices& engine, std::unique_ptr<Renderer> renderer);
    ~RenderSystem() override;

    Renderer& GetRenderer() { return *_renderer; }
    const RenderFrame& LastFrame() const { return _frame; }

    // Draws the next frame even if nothing changed (window exposed, resized).
    void RequestRedraw() { _forceRedraw = true; }
    // A frame whose only change is in the 3D scene (its UI and overlay unchanged) is drawn only once
    // 1 / `perSecond` of real time has passed since the last drawn frame; 0 or less: at once. For a
    // view whose motion is slow (a turntable behind a menu), where full-rate software drawing is
    // wasted.
    void SetSceneRedrawRate(float perSecond) { _sceneRedrawRate = perSecond; }
    float SceneRedrawRate() const { return _sceneRedrawRate; }
    // Off: frames are not drawn at all, only captures are (a hidden context that exists for
    // screenshots). On again: the next frame is drawn.
    void SetFramesDrawn(bool drawn) {
        _framesDrawn = drawn;
        _forceRedraw = true;
    }
    // Something drawn over everything each frame while `visible()` holds (the debug overlay); it
    // runs inside Draw with the frame's image bound. Empty functions remove it.
    void SetOverlay(std::function<void()> draw, std::function<bool()> visible);
    // Gathers and draws the current state now, then writes it to `file` as a PNG. False with `error`
    // when there are no pixels (null renderer) or the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
    // Like SaveScreenshot but into memory.
    bool Capture(PixelImage& image, std::string& error);

    // Which shortcuts frames use (all by default); a change redraws.
    void SetShortcuts(const DrawShortcuts& shortcuts);
    const DrawShortcuts& Shortcuts() const { return _shortcuts; }
    // Groups of merged still scenery in the last frame, and how often one was rebuilt.
    size_t MergedGroups() const;
    uint64_t MergeRebuilds() const;

    uint64_t DrawnFrames() const { return _drawn; }
    // When Present() first returned (the first frame shown), on the wall clock; none before.
    std::optional<std::chrono::system_clock::time_point> FirstPresentTime() const { return _firstPresent; }
    uint64_t SkippedFrames() const { return _skipped; }
    // The cost of the last frame's render step.
    const RenderStats& Stats() const { return _stats; }

    // Drawn components register while running (see render_registration.h).
    void AddDrawn(Component& component);
    void RemoveDrawn(Component& component);

    FramePhases Phases() const override { return {FramePhase::Input, FramePhase::Render}; }
    void RunPhase(FramePhase phase) override;
    void OnShutdown() override;

  private:
    void OnInput();
    void OnRender();
    void Gather();
    uint64_t SceneSignature();
    uint64_t UiSignature();
    SceneArea ChangedSceneArea(bool sceneChanged) const;
    void KeepDrawnState();
    const FieldDigestPlan* PlanFor(const Component& component);
    void AttachUi();
    void PaintUi();
    void ApplyQuality();

    EngineServices& _engine;
    std::unique_ptr<Renderer> _renderer;
    UiSystem* _ui = nullptr;
    std::unique_ptr<UiPainter> _painter;
    std::function<void()> _overlayDraw;
    std::function<bool()> _overlayVisible;
    bool _overlayWasVisible = false;
    enum class DrawnKind : uint8_t {
        Mesh,
        Camera,
        PointLight,
        SpotLight,
        DirectionalLight,
        Lighting,
        Particles
    };
    struct Drawn {
        Ref<Component> component;
        DrawnKind kind;
        const FieldDigestPlan* plan;
        // For meshes: last frame's transform and look, and for how many frames they have held.
        glm::mat4 world{0.0f};
        uint64_t look = 0;
        uint32_t stillFrames = 0;
        // This frame's: shown at all, what is drawn (kind, place, fields), and a mesh's bounds.
        bool shown = false;
        uint64_t digest = 0;
        glm::vec3 half{0.0f};
        // The same as of the last drawn frame, to find where the picture changed since.
        bool drawnShown = false;
        uint64_t drawnDigest = 0;
        glm::mat4 drawnWorld{0.0f};
        glm::vec3 drawnHalf{0.0f};
    };
    // In tree order once sorted; sorted again after a change of membership.
    std::vector<Drawn> _drawnList;
    bool _drawnSorted = true;
    // This frame's gathered entries, for the signature.
    std::vector<Drawn*> _gathered;
    std::vector<std::pair<const std::type_info*, std::unique_ptr<FieldDigestPlan>>> _plans;
    RenderFrame _frame;
    DrawShortcuts _shortcuts;
    std::unique_ptr<StaticBatcher> _batcher;
    const SceneLighting* _activeLighting = nullptr;
    const SceneLighting* _anyLighting = nullptr;
    std::vector<std::pair<int, RenderView>> _sortedViews;
    int _qualityLevel = -1;
    uint64_t _lastSceneSignature = 0;
    uint64_t _lastUiSignature = 0;
    float _sceneRedrawRate = 0.0f;
    double _lastDrawnRealTime = 0.0;
    bool _forceRedraw = true;
    // The next drawn frame redraws the whole 3D view: what the backend kept may not be the last
    // drawn frame's picture.
    bool _wholeScene = true;
    const SceneLighting* _drawnLighting = nullptr;
    // The last drawn frame's UI hid the 3D view (a window at least this opaque over all of it).
    static constexpr float kCoveringAlpha = 0.95f;
    bool _viewCovered = false;
    // The kept picture missed changes made while the view was hidden.
    bool _staleUnderCover = false;
    // Where meshes removed since the last drawn frame were drawn (a few; more ask for the whole).
    struct Vacated {
        glm::mat4 world{0.0f};
        glm::vec3 half{0.0f};
    };
    std::array<Vacated, 8> _vacated{};
    size_t _vacatedCount = 0;
    bool _framesDrawn = true;
    uint64_t _drawn = 0;
    uint64_t _skipped = 0;
    RenderStats _stats;
    std::optional<std::chrono::system_clock::time_point> _firstPresent;
};

}  // namespace qm::engine
