#pragma once

#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/pool/component_pool_so.h"
#include "game/audio/pool/sound_emitter_factory_so.h"
#include "game/audio/sound_emitter.h"

namespace qm::game {

// The pool of sound emitters the audio manager plays through.
class SoundEmitterPoolSO : public ComponentPoolSO<SoundEmitter> {
  public:
    IFactory<engine::Ref<SoundEmitter>>* Factory() const override { return _factory.Get(); }
    // Keeps `factory` only if it is a SoundEmitterFactorySO; any other leaves the pool without one.
    void SetFactory(IFactory<engine::Ref<SoundEmitter>>* factory) override {
        _factory.Reset(dynamic_cast<SoundEmitterFactorySO*>(factory));
    }

    static void Reflect(engine::TypeBuilder<SoundEmitterPoolSO>& t) {
        t.Field("_factory", &SoundEmitterPoolSO::_factory);
    }

  private:
    engine::AssetRef<SoundEmitterFactorySO> _factory;
};

}  // namespace qm::game
