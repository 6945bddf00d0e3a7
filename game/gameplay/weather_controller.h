#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "game/core/data_controller_so.h"

namespace qm::game {

// Lays rain or snow over the scene: at start by the selected weather (none for Day and Night), and
// on request after a rewarded advertisement. Never changes the selection.
class WeatherController : public engine::Component {
  public:
    engine::AssetRef<DataControllerSO> dataController;
    // Inactive as authored.
    engine::Ref<engine::SceneObject> rainVfx;
    engine::Ref<engine::SceneObject> snowVfx;

    void WhenStarted() override;
    void StartRainVfx();
    void StartSnowVfx();

    static void Reflect(engine::TypeBuilder<WeatherController>& t) {
        t.Field("dataController", &WeatherController::dataController)
            .Field("rainVfx", &WeatherController::rainVfx)
            .Field("snowVfx", &WeatherController::snowVfx)
            .Operation("StartRainVfx", &WeatherController::StartRainVfx)
            .Operation("StartSnowVfx", &WeatherController::StartSnowVfx);
    }
};

}  // namespace qm::game
