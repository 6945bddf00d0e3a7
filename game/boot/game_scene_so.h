#pragma once

#include <string>

#include "engine/assets/data_asset.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// A loadable content scene. The music cue played when it is ready joins this asset with the
// audio cues.
class GameSceneSO : public engine::DataAsset {
  public:
    // The build-list name of the scene to load, unload and make active.
    std::string sceneName;

    static void Reflect(engine::TypeBuilder<GameSceneSO>& t) {
        t.Field("sceneName", &GameSceneSO::sceneName);
    }
};

}  // namespace qm::game
