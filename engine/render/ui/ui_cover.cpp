/*
 * Searches a finished draw list for a single plain quad that hides the whole picture.
 * UiCoversPicture slides over the unclipped batches and lets PlainQuadOverPicture judge each run
 * of six indices.
 */
#include "engine/render/ui/ui_cover.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/ui/ui_atlas.h"
#include "engine/render/ui/ui_draw_list.h"

namespace qm::engine {

bool PlainQuadOverPicture(const UiDrawList& list, size_t first, glm::ivec2 size, uint32_t& color) {
    const std::vector<uint32_t>& indices = list.Indices();
    const std::vector<UiVertex>& vertices = list.Vertices();
    if (!list.atlas || first + 6 > indices.size()) {
        return false;
    }
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    const UiVertex& corner = vertices[indices[first]];
    for (size_t i = first; i < first + 6; ++i) {
        const UiVertex& v = vertices[indices[i]];
        // Exact comparison works because plain quads carry WhiteUv unchanged at all their corners.
        if (v.color != corner.color || v.uv != list.atlas->WhiteUv()) {
            return false;
        }
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Two triangles reaching the picture's corners cover all of it only when their areas add up.
    float area = 0.0f;
    for (size_t i = first; i < first + 6; i += 3) {
        const glm::vec2 a = vertices[indices[i]].position;
        const glm::vec2 b = vertices[indices[i + 1]].position - a;
        const glm::vec2 c = vertices[indices[i + 2]].position - a;
        // Half the cross product is a triangle's area. A square of side 100 turned by 45 degrees
        // has area 10000 in a bounding box of about 20000, so it is refused although its box may
        // reach every corner.
        area += std::abs(b.x * c.y - b.y * c.x) * 0.5f;
    }
    const glm::vec2 extent = hi - lo;
    if (lo.x > 0.0f || lo.y > 0.0f || hi.x < static_cast<float>(size.x) ||
        hi.y < static_cast<float>(size.y) || std::abs(area - extent.x * extent.y) > 1.0f) {
        return false;
    }
    color = corner.color;
    return true;
}

bool UiCoversPicture(const UiDrawList& list, glm::ivec2 size, float alpha) {
    // Rounded up so that the byte is never below the request: 0.5 gives 127.5 and needs 128.
    const auto needed = static_cast<uint32_t>(std::ceil(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    for (const UiBatch& batch : list.Batches()) {
        if (batch.clipped) {
            continue;
        }
        // Steps by one triangle, not two, since a fan with an odd number of triangles may come
        // before the quad in the same batch.
        for (size_t i = batch.firstIndex; i + 6 <= batch.firstIndex + batch.indexCount; i += 3) {
            uint32_t color = 0;
            if (PlainQuadOverPicture(list, i, size, color) && (color >> 24) >= needed) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace qm::engine
