#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "packages/vcam/path_cart.h"

namespace qm::game {

// The fly-through that opens a parking level: the driving UI is hidden while the cutscene
// camera rides its cart to the end of the path; then the view holds on the start camera for 2 s of
// game time before that camera goes off too and the UI returns. Its length is the path's over the
// cart's speed, in game time, whatever the frame rate.
// A tap, Enter, Space or the pad's A ends the flight as if the cart had reached the end of its path;
// it plays once per visit of a level, so a Try again of the same level starts on the drive.
class ParkingCutscene : public engine::Component {
  public:
    static constexpr double kHoldSeconds = 2.0;

    engine::Ref<vcam::PathCart> _dollyCart;
    // Active as authored.
    engine::Ref<engine::SceneObject> _cutsceneVCam;
    engine::Ref<engine::SceneObject> _startVCam;
    // The driving UI.
    engine::Ref<engine::SceneObject> _canvasObj;

    void WhenStarted() override;
    // Something the player pressed this frame asks to skip the flight.
    bool SkipRequested() const;

    static void Reflect(engine::TypeBuilder<ParkingCutscene>& t) {
        t.Field("_dollyCart", &ParkingCutscene::_dollyCart)
            .Field("_cutsceneVCam", &ParkingCutscene::_cutsceneVCam)
            .Field("_startVCam", &ParkingCutscene::_startVCam)
            .Field("_canvasObj", &ParkingCutscene::_canvasObj);
    }

  private:
    engine::Routine PlayCutscene();
    void Finish();
};

}  // namespace qm::game
