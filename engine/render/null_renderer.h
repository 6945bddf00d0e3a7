/*
 * Lets the engine run without a window: size and quality are stored and handed back, while drawing
 * and presenting only move counters that callers can read.
 */
#pragma once

#include <cstdint>

#include "engine/render/renderer.h"

namespace qm::engine {

// Headless backend: takes frames and counts them, touches no graphics library and has no pixels.
class NullRenderer final : public Renderer {
  public:
    explicit NullRenderer(glm::ivec2 size = {1280, 720}) : _size(size) {}

    std::string_view Name() const override { return "null"; }
    // Both sizes come from the same field, so this backend shows no difference between window
    // units and pixels.
    glm::ivec2 DrawableSize() const override { return _size; }
    glm::ivec2 WindowSize() const override { return _size; }
    void SetSize(glm::ivec2 size) { _size = size; }
    void SetQuality(const RenderQuality& quality) override { _quality = quality; }
    const RenderQuality& Quality() const override { return _quality; }

    void Draw(const RenderFrame& frame) override;
    // Counted apart from Draw; a Capture raises only the drawn count, so the two can differ.
    void Present() override { ++_presented; }
    bool Capture(const RenderFrame& frame, PixelImage& image, std::string& error) override;

    uint64_t DrawnFrames() const { return _drawn; }
    uint64_t PresentedFrames() const { return _presented; }
    // What the last frame held.
    size_t LastDrawCount() const { return _lastDraws; }
    size_t LastViewCount() const { return _lastViews; }
    size_t LastParticleCount() const { return _lastParticles; }

  private:
    glm::ivec2 _size;
    RenderQuality _quality;
    uint64_t _drawn = 0;
    uint64_t _presented = 0;
    // Overwritten by each Draw, unlike the running totals above.
    size_t _lastDraws = 0;
    size_t _lastViews = 0;
    size_t _lastParticles = 0;
};

}  // namespace qm::engine
