#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/pixel_image.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_stats.h"

namespace qm::engine {

struct RenderFrame;

// A drawing backend. Draw() renders a frame for the window and Present() shows it; Capture() renders a
// frame into an image of its own and copies it back (for screenshots), so a screenshot never depends
// on what the window system keeps. Main thread only.
class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual std::string_view Name() const = 0;
    // Size of the drawn image in pixels (the window's drawable size: physical pixels on high-DPI).
    virtual glm::ivec2 DrawableSize() const = 0;
    // Window size in screen coordinates (what pointer events use).
    virtual glm::ivec2 WindowSize() const = 0;
    virtual void SetQuality(const RenderQuality& quality) = 0;
    virtual const RenderQuality& Quality() const = 0;

    // Whether Draw() shows RenderFrame::ui (the null renderer draws nothing at all).
    virtual bool DrawsUi() const { return false; }
    // Whether Draw() gains from still scenery merged into RenderDraw::merged meshes.
    virtual bool DrawsMergedScenery() const { return false; }
    virtual void Draw(const RenderFrame& frame) = 0;
    // Shows what the last Draw() drew.
    virtual void Present() = 0;
    // Draw calls and triangles of the last Draw() (none for a backend that issues no calls).
    virtual DrawCounts LastDrawCounts() const { return {}; }
    // Draws `frame` at the drawable size into `image`, rows from the top, without showing it. False
    // (with `error`) when the backend has no pixels.
    virtual bool Capture(const RenderFrame& frame, PixelImage& image, std::string& error) = 0;
};

}  // namespace qm::engine
