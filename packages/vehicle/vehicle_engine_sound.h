#pragma once

#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace qm::vehicle {

// The engine note of the car it sits on (the Vehicle on its object or above): loops an audio source
// while the engine runs, its pitch rising from `idlePitch` at idle to `maxPitch` at the rev limit and
// its volume from `idleVolume` to `fullVolume` with the throttle. The source's output goes to
// `mixerGroup` when one is set (the vehicles' group of the game's mixer), else where it was authored.
class VehicleEngineSound final : public engine::Component {
  public:
    // Unset: the AudioSource on this object.
    engine::Ref<engine::AudioSource> source;
    engine::AssetRef<engine::AudioMixerGroup> mixerGroup;
    float idlePitch = 0.8f;
    float maxPitch = 2.0f;
    float idleVolume = 0.45f;
    float fullVolume = 1.0f;

    void WhenEnabled() override;
    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<VehicleEngineSound>& t) {
        t.Field("source", &VehicleEngineSound::source)
            .Field("mixerGroup", &VehicleEngineSound::mixerGroup)
            .Field("idlePitch", &VehicleEngineSound::idlePitch)
            .Field("maxPitch", &VehicleEngineSound::maxPitch)
            .Field("idleVolume", &VehicleEngineSound::idleVolume)
            .Field("fullVolume", &VehicleEngineSound::fullVolume);
    }

  private:
    engine::AudioSource* Source() const;
    void Route(engine::AudioSource& s) const;
};

}  // namespace qm::vehicle
