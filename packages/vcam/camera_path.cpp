/*
 * Answers path queries in world space by collecting the waypoints and bringing the cached curve up
 * to date before each one. PathCurve compares the points and skips its rebuild when nothing
 * changed.
 */
#include "packages/vcam/camera_path.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace qm::vcam {

const internal::PathCurve& CameraPath::Curve() const {
    // Clearing keeps the capacity, so refilling with as many points needs no allocation.
    _worldPoints.clear();
    if (!waypoints.empty()) {
        const engine::Transform& transform = GetTransform();
        for (const glm::vec3& local : waypoints) {
            _worldPoints.push_back(transform.ToWorld(local));
        }
    } else {
        const engine::SceneObject& owner = Owner();
        for (size_t i = 0; i < owner.ChildCount(); ++i) {
            _worldPoints.push_back(owner.Child(i)->GetTransform().Position());
        }
    }
    // A lone point gives the curve a position to return while its length stays 0.
    if (_worldPoints.empty()) {
        _worldPoints.push_back(GetTransform().Position());
    }
    _curve.Update(_worldPoints, interpolation == PathInterpolation::CatmullRom, looped, resolution);
    return _curve;
}

float CameraPath::PathLength() const {
    return Curve().Length();
}

glm::vec3 CameraPath::EvaluatePosition(float distance) const {
    return Curve().PositionAt(distance);
}

glm::vec3 CameraPath::EvaluateTangent(float distance) const {
    return Curve().TangentAt(distance);
}

float CameraPath::StandardizeDistance(float distance) const {
    return Curve().Standardize(distance);
}

size_t CameraPath::WaypointCount() const {
    return waypoints.empty() ? Owner().ChildCount() : waypoints.size();
}

}  // namespace qm::vcam
