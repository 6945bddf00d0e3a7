#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace qm::engine {

// An axis-aligned rectangle with y up: lower-left corner `min` and extent `size`.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    static Rect FromMinMax(glm::vec2 lo, glm::vec2 hi) { return Rect{lo, hi - lo}; }

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    // Edges included, so neighbouring rectangles both claim a point on their shared edge.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    Rect Intersect(const Rect& other) const {
        const glm::vec2 lo = glm::max(min, other.min);
        const glm::vec2 hi = glm::min(Max(), other.Max());
        return Rect{lo, glm::max(hi - lo, glm::vec2(0.0f))};
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace qm::engine
