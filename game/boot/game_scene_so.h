#pragma once

#include <string>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/audio_cue_so.h"

namespace qm::game {

// A loadable content scene and the music played when it is ready.
class GameSceneSO : public engine::DataAsset {
  public:
    // The build-list name of the scene to load, unload and make active.
    std::string sceneName;
    // None: the music already playing goes on.
    engine::AssetRef<AudioCueSO> musicTrack;

    static void Reflect(engine::TypeBuilder<GameSceneSO>& t) {
        t.Field("sceneName", &GameSceneSO::sceneName).Field("musicTrack", &GameSceneSO::musicTrack);
    }
};

}  // namespace qm::game
