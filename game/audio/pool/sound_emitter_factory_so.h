#pragma once

#include "engine/assets/object_template.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/pool/factory_so.h"
#include "game/audio/sound_emitter.h"

namespace qm::game {

// Makes sound emitters by copying an authored object (an audio source and a SoundEmitter) into the
// active scene.
class SoundEmitterFactorySO : public FactorySO<engine::Ref<SoundEmitter>> {
  public:
    engine::AssetRef<engine::ObjectTemplate> objectTemplate;

    // The copy's emitter; none (with an error) when the template is missing or holds no emitter.
    engine::Ref<SoundEmitter> Create() override;

    static void Reflect(engine::TypeBuilder<SoundEmitterFactorySO>& t) {
        t.Field("objectTemplate", &SoundEmitterFactorySO::objectTemplate);
    }
};

}  // namespace qm::game
