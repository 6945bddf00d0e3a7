#include "engine/render/gl/gl_renderer.h"

#include <optional>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/log.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_particle_pass.h"
#include "engine/render/gl/gl_scene_pass.h"
#include "engine/render/gl/gl_targets.h"
#include "engine/render/gl/gl_ui_pass.h"
#include "engine/render/render_frame.h"
#include "engine/render/ui/ui_cover.h"
#include "engine/render/ui/ui_draw_list.h"
#include "engine/render/window.h"

namespace qm::engine::gl {

namespace {

// Measured on the first parking course at 1280x720: 5 000 took the frame from 15.7 to 13.8 ms,
// 10 000 and 20 000 bought less.
constexpr uint64_t kCpuFlushTriangles = 5000;

}  // namespace

bool RasterisesOnCpu(std::string_view rendererName) {
    return rendererName.find("llvmpipe") != std::string_view::npos ||
           rendererName.find("softpipe") != std::string_view::npos;
}

GlRenderer::GlRenderer(std::shared_ptr<Window> window, ContentBytes readContent, Log* log)
    : _window(std::move(window)),
      _log(log),
      _targets(std::make_unique<GlTargets>()),
      _meshes(std::make_unique<GlMeshCache>()),
      _textures(std::make_unique<GlTextureCache>(std::move(readContent), log)),
      _scene(std::make_unique<GlScenePass>(_counts)),
      _particles(std::make_unique<GlParticlePass>(_counts)),
      _ui(std::make_unique<GlUiPass>(_counts)) {}

GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(std::shared_ptr<Window> window, ContentBytes readContent,
                                               Log* log, std::string& error) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(std::move(window), std::move(readContent), log));
    // The compiler's own tables (megabytes, rebuilt on demand) are let go as soon as the shader is
    // built, before the UI's fonts and atlas are made, which then reuse that memory.
    const bool built = renderer->_ui->Init(error);
    glReleaseShaderCompiler();
    if (!built) {
        return nullptr;
    }
    // A lost context answers these with null.
    const auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return std::string(value ? reinterpret_cast<const char*>(value) : "(unknown)");
    };
    const std::string rendererName = text(GL_RENDERER);
    if (log) {
        log->Info("OpenGL " + text(GL_VERSION) + " on " + rendererName);
    }
    if (RasterisesOnCpu(rendererName)) {
        renderer->_scene->SetFlushTriangles(kCpuFlushTriangles);
    }
    return renderer;
}

void GlRenderer::SetQuality(const RenderQuality& quality) {
    _quality = quality;
    _sceneKept = false;
    _textures->SetAnisotropy(static_cast<float>(quality.anisotropy));
}

glm::ivec2 GlRenderer::DrawableSize() const {
    return _window->DrawableSize();
}

glm::ivec2 GlRenderer::WindowSize() const {
    return _window->Size();
}

bool GlRenderer::ScenePassesReady() {
    if (_scenePasses == 0) {
        std::string error;
        _scenePasses = _scene->Init(error) && _particles->Init(error) ? 1 : -1;
        // The compiler's own tables are large and rebuilt on demand; they are not kept for later.
        glReleaseShaderCompiler();
        if (_scenePasses < 0 && _log) {
            _log->Error("OpenGL: the 3D shaders do not build, cameras draw nothing: " + error);
        }
    }
    return _scenePasses > 0;
}

void GlRenderer::Draw(const RenderFrame& frame) {
    DrawInto(0, glm::max(_window->DrawableSize(), glm::ivec2(1)), frame);
    _hasImage = true;
}

void GlRenderer::DrawInto(unsigned framebuffer, glm::ivec2 size, const RenderFrame& frame) {
    _counts = {};
    const bool views = !frame.views.empty() && ScenePassesReady();
    // A tint over the whole 3D view is drawn into the view's own picture, where it is blended
    // only where the view is redrawn rather than over the whole window every frame.
    uint32_t tint = 0;
    const bool tinted = views && frame.ui && !frame.ui->Batches().empty() &&
                        !frame.ui->Batches().front().clipped &&
                        PlainQuadOverPicture(*frame.ui, 0, size, tint);
    if (frame.ui) {
        _ui->Upload(*frame.ui, size);
    }
    // Meshes age only over frames that draw the 3D view, so none is let go while the kept picture
    // still shows it.
    bool sceneDrawn = !views;
    if (views) {
        sceneDrawn = DrawViews(frame, tinted ? std::optional<uint32_t>(tint) : std::nullopt);
        _targets->ResolveSceneTo(framebuffer, size);
    } else {
        _targets->Release();
        _sceneKept = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    if (!views) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (frame.ui) {
        _ui->Draw(*frame.ui, tinted ? 6 : 0);
    }
    if (frame.overlay && *frame.overlay) {
        (*frame.overlay)();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (sceneDrawn) {
        _meshes->EndFrame();
    }
}

bool GlRenderer::DrawViews(const RenderFrame& frame, std::optional<uint32_t> tint) {
    const glm::ivec2 size = glm::max(_window->DrawableSize(), glm::ivec2(1));
    const bool remade = _targets->Prepare(size, _quality.renderScale, _quality.msaaSamples);
    const RenderEnvironment& env = frame.environment;
    const glm::ivec2 sceneSize = _targets->SceneSize();
    SceneArea area = frame.sceneArea;
    if (remade || !_sceneKept || tint != _keptTint) {
        area = SceneArea{};
    }
    _keptTint = tint;
    if (area.Empty()) {
        return false;  // the kept picture is this frame's
    }
    _sceneKept = true;
    // The shadow map is made once a sun casts shadows and kept while views last.
    if (_quality.shadowMapSize == 0 || (env.hasSun && env.sunShadows && env.sunIntensity > 0.0f)) {
        _targets->PrepareShadow(_quality.shadowMapSize);
    }
    const float aspect = static_cast<float>(sceneSize.x) / static_cast<float>(sceneSize.y);

    const RenderView& main = frame.views.back();
    ViewSetup mainSetup;
    mainSetup.view = &main;
    mainSetup.position = main.position;
    mainSetup.forward = -glm::vec3(main.view[0][2], main.view[1][2], main.view[2][2]);
    _scene->DrawShadows(frame, mainSetup, _quality, *_targets, *_meshes);

    glBindFramebuffer(GL_FRAMEBUFFER, _targets->SceneFramebuffer());
    glViewport(0, 0, sceneSize.x, sceneSize.y);
    if (area.whole) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        // A pixel more on each side holds the edges of what is rasterised and filtered there.
        const glm::vec2 pixels(sceneSize);
        const glm::ivec2 lo = glm::max(glm::ivec2(glm::floor(area.min * pixels)) - 1, glm::ivec2(0));
        const glm::ivec2 hi = glm::min(glm::ivec2(glm::ceil(area.max * pixels)) + 1, sceneSize);
        glEnable(GL_SCISSOR_TEST);
        glScissor(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    }
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const RenderView& view : frame.views) {
        ViewSetup setup;
        setup.view = &view;
        setup.projection = ProjectionOf(view, aspect);
        setup.viewProj = setup.projection * view.view;
        setup.position = view.position;
        setup.forward = -glm::vec3(view.view[0][2], view.view[1][2], view.view[2][2]);
        setup.pixels = sceneSize;
        glClear(GL_DEPTH_BUFFER_BIT);
        if (view.clear == CameraClear::SolidColor) {
            glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        _scene->DrawMeshes(frame, setup, _quality, *_targets, *_meshes, *_textures,
                           view.clear == CameraClear::Sky);
        _particles->Draw(frame, setup, _quality.particleBudget);
    }
    if (tint) {
        _ui->Draw(*frame.ui, 0, 6, true);
    }
    glDisable(GL_SCISSOR_TEST);
    return true;
}

void GlRenderer::Present() {
    if (_hasImage) {
        _window->SwapBuffers();
    }
}

bool GlRenderer::ReadKeptScene(PixelImage& image) const {
    if (!_sceneKept) {
        return false;
    }
    _targets->ReadScene(image);
    return true;
}

bool GlRenderer::Capture(const RenderFrame& frame, PixelImage& image, std::string&) {
    const glm::ivec2 size = glm::max(_window->DrawableSize(), glm::ivec2(1));
    const GlImageTarget target(size);
    DrawInto(target.Framebuffer(), size, frame);
    ReadFramebuffer(target.Framebuffer(), size, image);
    // Blending leaves the image's alpha undefined; a screenshot is opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return true;
}

}  // namespace qm::engine::gl
