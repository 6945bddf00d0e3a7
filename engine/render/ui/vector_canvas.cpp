/*
 * Builds pictures from signed distance functions: the shape functions return closures that give a
 * point's distance from an outline, and combinators wrap those closures into larger ones. The
 * canvas samples such a closure at the centre of each pixel, turns the distance into edge coverage
 * and blends the colour over what the buffer already holds, so later paint lies on top. Letter
 * instead hands the buffer to the font. Design units and pixel rows both grow downward, linked by
 * the scale and origin the constructor fixes.
 */
#include "engine/render/ui/vector_canvas.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/constants.hpp>

#include "engine/render/ui/font.h"

namespace qm::engine {

namespace shapes {

namespace {

// Clamping t keeps the nearest point on the segment rather than on its endless line, which is what
// rounds the ends of strokes. Two equal points leave t at 0 and give the distance to that point.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

Shape Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Shape Ring(glm::vec2 centre, float radius, float halfWidth) {
    return [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - halfWidth; };
}

Shape RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius) {
    return [=](glm::vec2 p) {
        // With half size (4, 2), radius 1 and p 5 units right of the centre, q is (2, -1) and the
        // result 2 + 0 - 1 = 1, one unit outside. Inside the box the min term supplies the depth.
        const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Shape Polygon(std::vector<glm::vec2> points) {
    return [pts = std::move(points)](glm::vec2 p) {
        float best = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const glm::vec2 a = pts[i];
            const glm::vec2 b = pts[j];
            best = std::min(best, SegmentDistance(p, a, b));
            // Even-odd test with a ray towards larger x. Requiring the ends on different sides of
            // p.y skips horizontal edges, so the division never sees a zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside ? -best : best;
    };
}

Shape Star(glm::vec2 centre, int points, float outer, float inner, float turn) {
    std::vector<glm::vec2> pts;
    // Five points with two radii make 10 corners 36 degrees apart, the even ones on the outer
    // radius.
    const int corners = inner == outer ? points : points * 2;
    for (int i = 0; i < corners; ++i) {
        const float angle =
            glm::radians(turn) + glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(corners);
        const float r = (inner == outer || i % 2 == 0) ? outer : inner;
        pts.emplace_back(centre.x + std::sin(angle) * r, centre.y - std::cos(angle) * r);
    }
    return Polygon(std::move(pts));
}

// With fewer than two points there is no segment, so the distance stays huge and nothing is
// painted.
Shape Stroke(std::vector<glm::vec2> points, float halfWidth) {
    return [pts = std::move(points), halfWidth](glm::vec2 p) {
        float best = 1e9f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            best = std::min(best, SegmentDistance(p, pts[i], pts[i + 1]));
        }
        return best - halfWidth;
    };
}

// The closures of the combinators hold copies of both shapes, so the arguments need not outlive
// the result.
Shape Union(const Shape& a, const Shape& b) {
    return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Shape Subtract(const Shape& a, const Shape& b) {
    return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

Shape Intersect(const Shape& a, const Shape& b) {
    return [=](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Shape Above(const Shape& s, float y) {
    return [=](glm::vec2 p) { return std::max(s(p), p.y - y); };
}

}  // namespace shapes

// 64×32 pixels for a 16×16 design give scale min(4, 2) = 2 and origin (16, 0), leaving empty bars
// left and right.
VectorCanvas::VectorCanvas(glm::ivec2 pixels, glm::vec2 design)
    : _pixels(glm::max(pixels, glm::ivec2(1))),
      _design(design),
      _scale(std::min(static_cast<float>(_pixels.x) / design.x, static_cast<float>(_pixels.y) / design.y)),
      _origin((glm::vec2(_pixels) - design * _scale) * 0.5f),
      _rgba(static_cast<size_t>(_pixels.x) * static_cast<size_t>(_pixels.y) * 4, 0) {}

void VectorCanvas::Fill(const Shape& shape, glm::vec4 color) {
    for (int y = 0; y < _pixels.y; ++y) {
        for (int x = 0; x < _pixels.x; ++x) {
            const glm::vec2 design = (glm::vec2(x, y) + 0.5f - _origin) / _scale;
            // The distance is converted to pixels first, so the soft edge is one pixel wide at any
            // scale: half covered on the outline, full from half a pixel inside.
            const float coverage = std::clamp(0.5f - shape(design) * _scale, 0.0f, 1.0f);
            if (coverage <= 0.0f) {
                continue;
            }
            const float a = color.a * coverage;
            uint8_t* p =
                &_rgba[(static_cast<size_t>(y) * static_cast<size_t>(_pixels.x) + static_cast<size_t>(x)) *
                       4];
            for (int k = 0; k < 3; ++k) {
                p[k] = static_cast<uint8_t>(
                    std::lround(color[k] * a * 255.0f + static_cast<float>(p[k]) * (1.0f - a)));
            }
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0f + static_cast<float>(p[3]) * (1.0f - a)));
        }
    }
}

void VectorCanvas::Flood(glm::vec4 color) {
    Fill(shapes::RoundedBox(_design * 0.5f, _design * 0.5f + glm::vec2(0.5f), 0.0f), color);
}

void VectorCanvas::Letter(const Font& font, std::string_view text, glm::vec2 centre, float height,
                          glm::vec4 color) {
    // `height` is the cap height; DejaVu's capitals are about 0.73 of the em.
    const float pixelSize = height * _scale / 0.73f;
    const float width = font.LineWidth(text, pixelSize);
    const glm::vec2 c = _origin + centre * _scale;
    // The font takes pixels and a baseline. Rows grow downward, so half the cap height is added to
    // put the capitals' middle on the centre.
    const glm::vec2 baseline(c.x - width * 0.5f, c.y + height * _scale * 0.5f);
    font.Stamp(text, pixelSize, baseline, color, _rgba.data(), _pixels);
}

}  // namespace qm::engine
