#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "packages/vcam/camera_pose.h"
#include "packages/vcam/virtual_camera.h"

namespace qm::vcam {

// Sits on the real camera's object and shows what the live virtual cameras frame: in the frame's cameras
// step it moves its own object (and, when the object carries an engine Camera, that camera's field
// of view) to the pose of the camera that drives the view. When that camera changes it blends from
// what it showed to the new camera over `blendTime`, easing in and out; the frame that sees the
// change still shows the old view, and the blend ends `blendTime` seconds later. The first camera
// after the brain is enabled is cut to. With no live camera it leaves its object alone.
class CameraBrain final : public engine::Component {
  public:
    // Seconds of game time (real time with `ignoreTimeScale`); 0 or less cuts.
    float blendTime = 2.0f;
    // Blend on real time, so a paused game (time scale 0) still blends.
    bool ignoreTimeScale = false;

    void WhenEnabled() override;
    void WhenDisabled() override;

    // The camera shown now or blended towards; null if none.
    VirtualCamera* ActiveCamera() const { return _target.Get(); }
    bool IsBlending() const { return _blending; }
    // What the last cameras phase wrote.
    const CameraPose& Output() const { return _output; }

    // Director use: takes the view of `live` (null when no camera is live) for this frame.
    void UpdateView(VirtualCamera* live);

    static void Reflect(engine::TypeBuilder<CameraBrain>& t) {
        t.Field("blendTime", &CameraBrain::blendTime).Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
    }

  private:
    double Now() const;
    CameraPose Shown() const;
    void Apply(const CameraPose& pose);

    engine::Ref<VirtualCamera> _target;
    CameraPose _from;
    CameraPose _output;
    double _blendStart = 0.0;
    double _blendDuration = 0.0;
    bool _blending = false;
    bool _hasDriven = false;
};

}  // namespace qm::vcam
