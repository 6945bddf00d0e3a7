#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace qm::vcam::internal {

// A curve through a list of points, measured by distance along it. Linear curves are straight
// segments and measured exactly; smooth ones are uniform Catmull-Rom splines (through every point,
// ends extended by reflecting the neighbouring point) measured over `resolution` chords a segment.
// A looped curve runs from the last point back to the first.
class PathCurve {
  public:
    // Takes the points and shape; the distance table is rebuilt only when something changed, so
    // calling this every frame on a still path costs a comparison and no allocation.
    void Update(std::span<const glm::vec3> points, bool smooth, bool looped, int resolution);

    float Length() const { return _distances.empty() ? 0.0f : _distances.back(); }
    // The point at `distance` from the start: clamped to the ends, or wrapped on a looped curve.
    glm::vec3 PositionAt(float distance) const;
    // Unit direction of travel there (+z when the curve has no length).
    glm::vec3 TangentAt(float distance) const;
    // `distance` clamped to 0..Length, or wrapped into it on a looped curve.
    float Standardize(float distance) const;

  private:
    size_t SegmentCount() const;
    // The point of segment `segment` at parameter u in 0..1, and its derivative.
    glm::vec3 Point(size_t segment, float u) const;
    glm::vec3 Derivative(size_t segment, float u) const;
    // Control point i of the spline, i from -1 to the point count (phantom ends or wrapped).
    glm::vec3 Control(std::ptrdiff_t i) const;
    // Segment and parameter at `distance`.
    void Locate(float distance, size_t& segment, float& u) const;
    void Rebuild();

    std::vector<glm::vec3> _points;
    bool _smooth = false;
    bool _looped = false;
    int _samples = 1;
    // Distance from the start at each sample: SegmentCount() × _samples + 1 entries.
    std::vector<float> _distances;
};

}  // namespace qm::vcam::internal
