/*
 * Spawns a copy of the authored template and hands back the emitter found on it; a missing engine,
 * template, copy or emitter yields none.
 */
#include "game/audio/pool/sound_emitter_factory_so.h"

#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"

namespace qm::game {

engine::Ref<SoundEmitter> SoundEmitterFactorySO::Create() {
    engine::Engine* engine = GetEngine();
    if (!engine) {
        return {};
    }
    const engine::ObjectTemplate* templ = objectTemplate.Get();
    if (!templ) {
        engine->GetLog().Error("Factory " + Name() + " has no object template to copy.");
        return {};
    }
    engine::SceneObject* copy = engine->Spawn(*templ);
    if (!copy) {
        return {};
    }
    SoundEmitter* emitter = copy->Find<SoundEmitter>();
    if (!emitter) {
        engine->GetLog().Error("Factory " + Name() + ": " + templ->AssetPath() + " holds no SoundEmitter.");
        // The copy has been spawned by now, and the caller gets no handle through which to remove
        // it.
        copy->Destroy();
        return {};
    }
    return emitter;
}

}  // namespace qm::game
