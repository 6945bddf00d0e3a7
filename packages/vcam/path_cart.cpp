#include "packages/vcam/path_cart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"

namespace qm::vcam {

namespace {

// A position this close to the end is at the end: float deltas of a frame rate that is not exact in
// binary must still reach it on the frame the clock says.
double EndTolerance(double length) {
    return 1e-6 * std::max(1.0, length);
}

}  // namespace

float PathCart::PathLength() const {
    const CameraPath* p = path.Get();
    return p ? p->PathLength() : 0.0f;
}

bool PathCart::AtEnd() const {
    const CameraPath* p = path.Get();
    if (!p || p->looped) {
        return false;
    }
    const double length = p->PathLength();
    return static_cast<double>(position) >= length - EndTolerance(length);
}

void PathCart::EveryFrame() {
    const CameraPath* p = path.Get();
    if (!p) {
        return;
    }
    if (position != static_cast<float>(_travelled)) {
        _travelled = position;  // written from outside since the last frame
    }
    _travelled += static_cast<double>(speed) * static_cast<double>(GetEngine().GetTime().DeltaTime());
    const double length = p->PathLength();
    if (p->looped) {
        _travelled = p->StandardizeDistance(static_cast<float>(_travelled));
    } else if (_travelled >= length - EndTolerance(length)) {
        _travelled = length;
    } else {
        _travelled = std::max(_travelled, 0.0);
    }
    position = static_cast<float>(_travelled);

    engine::Transform& transform = GetTransform();
    if (alignToPath) {
        const glm::vec3 forward = p->EvaluateTangent(position);
        const glm::vec3 up =
            std::fabs(forward.y) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
        transform.SetPose(p->EvaluatePosition(position), glm::quatLookAtLH(forward, up));
    } else {
        transform.SetPosition(p->EvaluatePosition(position));
    }

    const bool arrived = AtEnd() && !_wasAtEnd;
    _wasAtEnd = AtEnd();
    if (arrived) {
        onReachedEnd.Raise(*this);
    }
}

}  // namespace qm::vcam
