#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/rect.h"

namespace qm::engine {

class UiAtlas;

// UI geometry of one frame in screen pixels (origin bottom-left, y up), premultiplied
// colours, one atlas texture; batches differ only in their clip rectangle.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    uint32_t color;  // RGBA8 premultiplied, red in the lowest byte
};

struct UiBatch {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clipped = false;
    Rect clip;
};

class UiDrawList {
  public:
    void Clear();
    // Following geometry is clipped to `clip` (screen pixels) when `clipped`.
    void SetClip(bool clipped, const Rect& clip);
    // Corners in order around the quad.
    void AddQuad(const glm::vec2 (&position)[4], const glm::vec2 (&uv)[4], uint32_t color);
    // A fan around points[0].
    void AddFan(const std::vector<glm::vec2>& positions, const std::vector<glm::vec2>& uvs, uint32_t color);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<UiBatch>& Batches() const { return _batches; }
    bool Empty() const { return _indices.empty(); }

    UiAtlas* atlas = nullptr;

  private:
    void Grow(uint32_t indexCount);

    std::vector<UiVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<UiBatch> _batches;
};

// Premultiplied RGBA8 of a straight-alpha colour (components clamped to 0..1).
uint32_t PackPremultiplied(float r, float g, float b, float a);

}  // namespace qm::engine
