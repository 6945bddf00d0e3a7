#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace qm::engine {

class Font;

// A shape as a signed distance in design units (negative inside), which gives exact anti-aliased
// edges at any raster size.
using Shape = std::function<float(glm::vec2)>;

namespace shapes {
Shape Circle(glm::vec2 centre, float radius);
Shape Ring(glm::vec2 centre, float radius, float halfWidth);
Shape RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius);
// A closed polygon (either winding).
Shape Polygon(std::vector<glm::vec2> points);
// A regular polygon or star: `points` tips, alternating `outer` and `inner` radius (inner == outer
// for a plain polygon), first tip straight up, turned by `turn` degrees.
Shape Star(glm::vec2 centre, int points, float outer, float inner, float turn = 0.0f);
// A thick open polyline with round joints and caps.
Shape Stroke(std::vector<glm::vec2> points, float halfWidth);
Shape Union(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
// Keeps the part of `s` above (y less than) `y`.
Shape Above(const Shape& s, float y);
}  // namespace shapes

// Premultiplied RGBA raster that shapes are painted onto in a design space of `design` units that
// is fitted, centred and uniformly scaled, into the pixel size.
class VectorCanvas {
  public:
    VectorCanvas(glm::ivec2 pixels, glm::vec2 design);

    // sRGB colour with straight alpha.
    void Fill(const Shape& shape, glm::vec4 color);
    // Fills the whole design area.
    void Flood(glm::vec4 color);
    // Text centred at `centre` (design units), `height` design units tall, through `font`.
    void Letter(const Font& font, std::string_view text, glm::vec2 centre, float height, glm::vec4 color);

    glm::ivec2 Pixels() const { return _pixels; }
    glm::vec2 Design() const { return _design; }
    const std::vector<uint8_t>& Rgba() const { return _rgba; }

  private:
    glm::ivec2 _pixels;
    glm::vec2 _design;
    float _scale;
    glm::vec2 _origin;
    std::vector<uint8_t> _rgba;
};

}  // namespace qm::engine
