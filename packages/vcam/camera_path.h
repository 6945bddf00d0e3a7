#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "packages/vcam/internal/path_curve.h"

namespace qm::vcam {

enum class PathInterpolation { Linear, CatmullRom };
inline engine::EnumNames ReflectEnum(PathInterpolation) {
    return {{"Linear", 0}, {"CatmullRom", 1}};
}

// A path through waypoints, measured in distance units (metres) along it. The waypoints are the
// `waypoints` list, in this object's local space, or, when the list is empty, the world positions of
// this object's children in sibling order (active or not), read at every query so moving a child
// moves the path. Distances outside the path are clamped to its ends, or wrapped when it is looped.
class CameraPath final : public engine::Component {
  public:
    std::vector<glm::vec3> waypoints;
    PathInterpolation interpolation = PathInterpolation::CatmullRom;
    // The path runs on from the last waypoint back to the first.
    bool looped = false;
    // Chords a segment of a smooth path is measured with (1..256); more is closer to the true length.
    int resolution = 16;

    // Total length in distance units; 0 with fewer than two waypoints.
    float PathLength() const;
    // World position at `distance` along the path (the path object's position when it has no
    // waypoint).
    glm::vec3 EvaluatePosition(float distance) const;
    // Unit world direction of travel at `distance`.
    glm::vec3 EvaluateTangent(float distance) const;
    // `distance` clamped to the path, or wrapped into it when looped.
    float StandardizeDistance(float distance) const;
    size_t WaypointCount() const;

    static void Reflect(engine::TypeBuilder<CameraPath>& t) {
        t.Field("waypoints", &CameraPath::waypoints)
            .Field("interpolation", &CameraPath::interpolation)
            .Field("looped", &CameraPath::looped)
            .Field("resolution", &CameraPath::resolution);
    }

  private:
    // Brings the curve up to date with the waypoints and fields.
    const internal::PathCurve& Curve() const;

    mutable std::vector<glm::vec3> _worldPoints;
    mutable internal::PathCurve _curve;
};

}  // namespace qm::vcam
