#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/renderer.h"

namespace qm::engine {
class Log;
class Window;
}  // namespace qm::engine

namespace qm::engine::gl {

class GlMeshCache;
class GlParticlePass;
class GlScenePass;
class GlTargets;
class GlUiPass;

// Whether the driver named `rendererName` (the GL_RENDERER string) rasterises on the CPU.
bool RasterisesOnCpu(std::string_view rendererName);

// OpenGL 3.3 core backend over a Window whose context is current (kept alive as long as the renderer). Draws
// the 3D views into an off-screen target at the quality's render scale and multisampling, resolves it into
// the window and draws the UI over it. The 3D shaders and images are made when a frame first has a
// view, so a menu with no camera holds neither.
class GlRenderer final : public Renderer {
  public:
    // Null with `error` set when the UI shader does not build. The 3D shaders are built when a
    // view first needs them; if they do not build that is logged and views are left out.
    static std::unique_ptr<GlRenderer> Create(std::shared_ptr<Window> window, ContentBytes readContent,
                                              Log* log, std::string& error);
    ~GlRenderer() override;

    std::string_view Name() const override { return "opengl"; }
    glm::ivec2 DrawableSize() const override;
    glm::ivec2 WindowSize() const override;
    void SetQuality(const RenderQuality& quality) override;
    const RenderQuality& Quality() const override { return _quality; }

    bool DrawsUi() const override { return true; }
    bool DrawsMergedScenery() const override { return true; }
    void Draw(const RenderFrame& frame) override;
    void Present() override;
    DrawCounts LastDrawCounts() const override { return _counts; }
    bool Capture(const RenderFrame& frame, PixelImage& image, std::string& error) override;
    // The 3D view as the window was last drawn from it, at the render scale, rows from the top;
    // false when none is kept. For checking what a redraw of part of the view left.
    bool ReadKeptScene(PixelImage& image) const;

  private:
    GlRenderer(std::shared_ptr<Window> window, ContentBytes readContent, Log* log);

    void DrawInto(unsigned framebuffer, glm::ivec2 size, const RenderFrame& frame);
    // False when the kept picture stood for this frame's 3D view. `tint`, the UI's first quad
    // (premultiplied, uploaded), is blended over the view as the UI would over the window.
    bool DrawViews(const RenderFrame& frame, std::optional<uint32_t> tint);
    bool ScenePassesReady();

    std::shared_ptr<Window> _window;
    Log* _log;
    RenderQuality _quality;
    // Before the passes, which count into it.
    DrawCounts _counts;
    std::unique_ptr<GlTargets> _targets;
    std::unique_ptr<GlMeshCache> _meshes;
    std::unique_ptr<GlTextureCache> _textures;
    std::unique_ptr<GlScenePass> _scene;
    std::unique_ptr<GlParticlePass> _particles;
    std::unique_ptr<GlUiPass> _ui;
    bool _hasImage = false;
    // The scene image holds the last drawn frame's 3D view, so a frame may redraw only what changed.
    bool _sceneKept = false;
    // The tint the kept picture carries, if any.
    std::optional<uint32_t> _keptTint;
    // 0: not built yet, 1: built, -1: failed (logged once).
    int _scenePasses = 0;
};

}  // namespace qm::engine::gl
