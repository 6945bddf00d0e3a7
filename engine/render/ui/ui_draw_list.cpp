/*
 * Gathers a frame's triangles in shared vertex and index arrays, cut into batches by clip
 * rectangle. SetClip chooses the batch for what follows, so it must come before the geometry it
 * applies to; the Add methods append and then lengthen the last batch through Grow.
 */
#include "engine/render/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

namespace qm::engine {

uint32_t PackPremultiplied(float r, float g, float b, float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    const auto channel = [a](float c) {
        return static_cast<uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * a * 255.0f));
    };
    // Half-transparent red (1, 0, 0, 0.5) gives 128 for both red and alpha, packed as 0x80000080.
    return channel(r) | (channel(g) << 8) | (channel(b) << 16) |
           (static_cast<uint32_t>(std::lround(a * 255.0f)) << 24);
}

void UiDrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
}

void UiDrawList::SetClip(bool clipped, const Rect& clip) {
    if (!_batches.empty()) {
        UiBatch& last = _batches.back();
        if (last.clipped == clipped && (!clipped || last.clip == clip)) {
            return;
        }
        // A batch that has drawn nothing is retargeted, so clip changes in a row leave no empty
        // batches behind.
        if (last.indexCount == 0) {
            last.clipped = clipped;
            last.clip = clip;
            return;
        }
    }
    UiBatch batch;
    // Starting at the current end keeps the batches back to back over the index array.
    batch.firstIndex = static_cast<uint32_t>(_indices.size());
    batch.clipped = clipped;
    batch.clip = clip;
    _batches.push_back(batch);
}

void UiDrawList::Grow(uint32_t indexCount) {
    // Geometry added before any SetClip goes into an unclipped batch.
    if (_batches.empty()) {
        _batches.push_back(UiBatch{});
    }
    _batches.back().indexCount += indexCount;
}

void UiDrawList::AddQuad(const glm::vec2 (&position)[4], const glm::vec2 (&uv)[4], uint32_t color) {
    const auto base = static_cast<uint32_t>(_vertices.size());
    for (int i = 0; i < 4; ++i) {
        _vertices.push_back(UiVertex{position[i], uv[i], color});
    }
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    Grow(6);
}

void UiDrawList::AddFan(const std::vector<glm::vec2>& positions, const std::vector<glm::vec2>& uvs,
                        uint32_t color) {
    if (positions.size() < 3) {
        return;
    }
    const auto base = static_cast<uint32_t>(_vertices.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        _vertices.push_back(UiVertex{positions[i], uvs[i], color});
    }
    // Needs one uv for each position. Five points give three triangles, hence nine indices.
    for (uint32_t i = 1; i + 1 < positions.size(); ++i) {
        _indices.insert(_indices.end(), {base, base + i, base + i + 1});
    }
    Grow(static_cast<uint32_t>((positions.size() - 2) * 3));
}

}  // namespace qm::engine
