/*
 * Maps distance along a curve to a position or direction. Update stores the points and, on a
 * change, Rebuild tabulates the running length at each sample; queries then go through Locate,
 * which turns a distance into a segment and parameter for Point or Derivative.
 */
#include "packages/vcam/internal/path_curve.h"

#include <algorithm>
#include <cmath>

namespace qm::vcam::internal {

namespace {
constexpr int kMaxResolution = 256;
}

void PathCurve::Update(std::span<const glm::vec3> points, bool smooth, bool looped, int resolution) {
    // One chord measures a straight segment exactly. The lower bound of 1 also keeps the divisions
    // by _samples valid.
    const int samples = smooth ? std::clamp(resolution, 1, kMaxResolution) : 1;
    const bool same = smooth == _smooth && looped == _looped && samples == _samples &&
                      std::equal(points.begin(), points.end(), _points.begin(), _points.end());
    // The table is empty only before the first build; without this test, a first call with no
    // points and default settings would never build it.
    if (same && !_distances.empty()) {
        return;
    }
    _points.assign(points.begin(), points.end());
    _smooth = smooth;
    _looped = looped;
    _samples = samples;
    Rebuild();
}

size_t PathCurve::SegmentCount() const {
    if (_points.size() < 2) {
        return 0;
    }
    // Four points make three segments, or four when looped.
    return _looped ? _points.size() : _points.size() - 1;
}

void PathCurve::Rebuild() {
    _distances.clear();
    // The leading zero is the start of the curve, so even a curve without segments has a length,
    // 0.
    _distances.push_back(0.0f);
    // Summed in double so that long paths of many chords keep their length to float precision.
    double total = 0.0;
    glm::vec3 previous = _points.empty() ? glm::vec3(0.0f) : _points.front();
    for (size_t s = 0; s < SegmentCount(); ++s) {
        for (int k = 1; k <= _samples; ++k) {
            const glm::vec3 p = Point(s, static_cast<float>(k) / static_cast<float>(_samples));
            total += static_cast<double>(glm::length(p - previous));
            _distances.push_back(static_cast<float>(total));
            previous = p;
        }
    }
}

glm::vec3 PathCurve::Control(std::ptrdiff_t i) const {
    const auto n = static_cast<std::ptrdiff_t>(_points.size());
    if (_looped) {
        // The remainder keeps the sign of i, so n is added before the second one: with four
        // points, -1 becomes 3.
        return _points[static_cast<size_t>(((i % n) + n) % n)];
    }
    if (i < 0) {
        // Mirrors the second point through the first: from 0 and 3 the phantom is -3. This needs
        // two points, which SegmentCount ensures before a segment is evaluated.
        return 2.0f * _points[0] - _points[1];
    }
    if (i >= n) {
        return 2.0f * _points[static_cast<size_t>(n - 1)] - _points[static_cast<size_t>(n - 2)];
    }
    return _points[static_cast<size_t>(i)];
}

glm::vec3 PathCurve::Point(size_t segment, float u) const {
    const auto i = static_cast<std::ptrdiff_t>(segment);
    const glm::vec3 p1 = Control(i);
    const glm::vec3 p2 = Control(i + 1);
    if (!_smooth) {
        return glm::mix(p1, p2, u);
    }
    const glm::vec3 p0 = Control(i - 1);
    const glm::vec3 p3 = Control(i + 2);
    const float u2 = u * u;
    const float u3 = u2 * u;
    // At u = 0 this reduces to p1 and at u = 1 to p2, so neighbouring segments meet at the points.
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

glm::vec3 PathCurve::Derivative(size_t segment, float u) const {
    const auto i = static_cast<std::ptrdiff_t>(segment);
    const glm::vec3 p1 = Control(i);
    const glm::vec3 p2 = Control(i + 1);
    if (!_smooth) {
        return p2 - p1;
    }
    const glm::vec3 p0 = Control(i - 1);
    const glm::vec3 p3 = Control(i + 2);
    // The derivative is by u, not by distance, so its length varies and TangentAt normalises it.
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * u * u);
}

float PathCurve::Standardize(float distance) const {
    const float length = Length();
    // Written as a negation so that a NaN length also lands here, as does an infinite distance.
    if (!(length > 0.0f) || !std::isfinite(distance)) {
        return 0.0f;
    }
    if (_looped) {
        // The remainder has the sign of the distance: on a loop of length 10, 23 gives 3, while -3
        // stays -3 and is lifted to 7.
        const float wrapped = std::fmod(distance, length);
        return wrapped < 0.0f ? wrapped + length : wrapped;
    }
    return std::clamp(distance, 0.0f, length);
}

void PathCurve::Locate(float distance, size_t& segment, float& u) const {
    const float d = Standardize(distance);
    // The last sample at or before d; ties at a zero-length chord take the later one.
    const auto upper = std::upper_bound(_distances.begin(), _distances.end(), d);
    size_t sample = static_cast<size_t>(std::max<std::ptrdiff_t>(upper - _distances.begin() - 1, 0));
    // At the full length the search yields the final entry, which has no chord after it, so the
    // index stops one earlier. Callers must have at least one segment, or this subtraction would
    // wrap.
    const size_t lastSample = _distances.size() - 2;
    sample = std::min(sample, lastSample);
    const float chord = _distances[sample + 1] - _distances[sample];
    const float fraction = chord > 0.0f ? std::clamp((d - _distances[sample]) / chord, 0.0f, 1.0f) : 0.0f;
    segment = sample / static_cast<size_t>(_samples);
    const float within = static_cast<float>(sample % static_cast<size_t>(_samples)) + fraction;
    // With 4 samples a segment, sample 6 and fraction 0.5 give segment 1 and u = 2.5 / 4 = 0.625.
    u = within / static_cast<float>(_samples);
}

glm::vec3 PathCurve::PositionAt(float distance) const {
    if (SegmentCount() == 0) {
        return _points.empty() ? glm::vec3(0.0f) : _points.front();
    }
    size_t segment = 0;
    float u = 0.0f;
    Locate(distance, segment, u);
    return Point(segment, u);
}

glm::vec3 PathCurve::TangentAt(float distance) const {
    if (SegmentCount() == 0) {
        return {0.0f, 0.0f, 1.0f};
    }
    size_t segment = 0;
    float u = 0.0f;
    Locate(distance, segment, u);
    const glm::vec3 d = Derivative(segment, u);
    const float length = glm::length(d);
    // Coinciding points can make the derivative vanish, and dividing by it would yield NaN.
    return length > 1e-6f ? d / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace qm::vcam::internal
