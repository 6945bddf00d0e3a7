/*
 * Opens the window, builds the renderer on it and only then adds extensions, so neither early
 * return leaves a half-installed display behind.
 */
#include "engine/runtime/open_window.h"

#include "engine/assets/content_reader.h"
#include "engine/platform/log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"

namespace qm::engine {

DisplayParts OpenWindow(Engine& engine, const WindowOptions& options, std::string& error) {
    std::shared_ptr<SdlWindow> window = SdlWindow::Open(options, error);
    if (!window) {
        return {};
    }
    const ContentReader& content = engine.Content();
    gl::ContentBytes read = [&content](const std::string& path) { return content.Read(path); };
    std::unique_ptr<gl::GlRenderer> renderer =
        gl::GlRenderer::Create(window, std::move(read), &engine.GetLog(), error);
    if (!renderer) {
        return {};
    }
    DisplayParts parts;
    // SdlPlatform needs the render system's address before the engine owns it, so `render` is
    // built first and moved last; moving the unique_ptr leaves the object where it is.
    auto render = std::make_unique<RenderSystem>(engine, std::move(renderer));
    parts.platform = &engine.AddExtension(std::make_unique<SdlPlatform>(engine, window, render.get()));
    parts.render = &engine.AddExtension(std::move(render));
    return parts;
}

}  // namespace qm::engine
