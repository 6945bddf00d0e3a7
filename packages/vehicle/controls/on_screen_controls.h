#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "packages/vehicle/control_scheme.h"

namespace qm::vehicle {

// The root of the on-screen driving controls: shows the branch of the scheme VehicleManager has
// chosen (the steering wheel with its pedals, or the touch buttons) and hides the other, following
// every change of scheme.
class OnScreenControls final : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> steeringWheelControls;
    engine::Ref<engine::SceneObject> buttonControls;

    void WhenEnabled() override;
    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<OnScreenControls>& t) {
        t.Field("steeringWheelControls", &OnScreenControls::steeringWheelControls)
            .Field("buttonControls", &OnScreenControls::buttonControls);
    }

  private:
    void Show(ControlScheme scheme);

    ControlScheme _shown = ControlScheme::Buttons;
    bool _applied = false;
};

}  // namespace qm::vehicle
