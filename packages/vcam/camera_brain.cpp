/*
 * Puts the pose of the live virtual camera on the brain's own object, cutting or blending when
 * that camera changes. Enabling registers the brain with the director, which then calls UpdateView
 * with the current camera; each pose shown goes through Apply, which also records it as the
 * output.
 */
#include "packages/vcam/camera_brain.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "packages/vcam/camera_director.h"

namespace qm::vcam {

namespace {
// Blend ends are compared within a microsecond, as timed waits are, so a blend of whole frames ends
// on its last frame.
constexpr double kEpsilon = 1e-6;
}  // namespace

void CameraBrain::WhenEnabled() {
    // With nothing driven yet, the next camera is cut to.
    _hasDriven = false;
    _blending = false;
    _target.Reset();
    Director(GetEngine()).AddBrain(*this);
}

void CameraBrain::WhenDisabled() {
    // Looked up directly because Director() would add a director just to remove a brain from it.
    if (CameraDirector* director = GetEngine().FindExtension<CameraDirector>()) {
        director->RemoveBrain(*this);
    }
}

double CameraBrain::Now() const {
    const engine::Time& time = GetEngine().GetTime();
    return ignoreTimeScale ? time.RealTime() : time.GameTime();
}

CameraPose CameraBrain::Shown() const {
    const engine::Transform& transform = GetTransform();
    const engine::Camera* camera = Owner().Find<engine::Camera>();
    return CameraPose{transform.Position(), transform.Rotation(),
                      camera ? camera->fieldOfView : _output.fieldOfView};
}

void CameraBrain::UpdateView(VirtualCamera* live) {
    // _hasDriven stays set, so a camera that goes live later is blended to from where the object
    // then stands.
    if (!live) {
        _target.Reset();
        _blending = false;
        return;
    }
    if (live != _target.Get()) {
        // Blending from what is on screen (not from the old camera) keeps an interrupted blend smooth.
        _blending = _hasDriven && blendTime > 0.0f;
        // The duration is copied, so editing blendTime affects only the next blend, and the
        // divisor below stays above zero.
        if (_blending) {
            _from = Shown();
            _blendStart = Now();
            _blendDuration = blendTime;
        }
        _target.Reset(live);
    }
    // Read every frame, so a blend homes in on a target that is still moving.
    const CameraPose to = live->Pose();
    if (!_blending) {
        Apply(to);
        return;
    }
    const double t = (Now() - _blendStart) / _blendDuration;
    if (t >= 1.0 - kEpsilon / _blendDuration) {
        _blending = false;
        Apply(to);
        return;
    }
    Apply(MixPoses(_from, to, EaseInOut(static_cast<float>(t))));
}

void CameraBrain::Apply(const CameraPose& pose) {
    GetTransform().SetPose(pose.position, pose.rotation);
    if (engine::Camera* camera = Owner().Find<engine::Camera>()) {
        camera->fieldOfView = pose.fieldOfView;
    }
    _output = pose;
    _hasDriven = true;
}

}  // namespace qm::vcam
