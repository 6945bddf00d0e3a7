#pragma once

#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_rolloff_mode.h"
#include "engine/audio/audio_source.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/priority_level.h"

namespace qm::game {

// How an audio source is set up to play a cue: mixer group, levels, 3D behaviour, priority and the
// bypass switches. Authoring ranges are given per field; nothing is clamped.
class AudioConfigurationSO : public engine::DataAsset {
  public:
    engine::AssetRef<engine::AudioMixerGroup> OutputAudioMixerGroup;
    bool Mute = false;
    float Volume = 1.0f;         // 0 … 1
    float Pitch = 1.0f;          // −3 … 3
    float PanStereo = 0.0f;      // −1 left … 1 right
    float ReverbZoneMix = 1.0f;  // 0 … 1.1
    float SpatialBlend = 1.0f;   // 0 flat (2D) … 1 positioned (3D)
    engine::AudioRolloffMode RolloffMode = engine::AudioRolloffMode::Logarithmic;
    float MinDistance = 0.1f;   // metres, 0.01 … 5
    float MaxDistance = 50.0f;  // metres, 5 … 100
    int Spread = 0;             // degrees, 0 … 360
    float DopplerLevel = 1.0f;  // 0 … 5
    bool BypassEffects = false;
    bool BypassListenerEffects = false;
    bool BypassReverbZones = false;
    bool IgnoreListenerVolume = false;
    bool IgnoreListenerPause = false;

    // The priority as its number (0 the most important, 256 the least); any number is kept as given.
    int Priority() const { return static_cast<int>(_priorityLevel); }
    void SetPriority(int priority) { _priorityLevel = static_cast<PriorityLevel>(priority); }

    // Copies every setting onto `audioSource`, in a fixed order; leaves its clip, loop flag, position
    // and play state alone.
    void ApplyTo(engine::AudioSource& audioSource) const;

    static void Reflect(engine::TypeBuilder<AudioConfigurationSO>& t) {
        t.Field("OutputAudioMixerGroup", &AudioConfigurationSO::OutputAudioMixerGroup)
            .Field("_priorityLevel", &AudioConfigurationSO::_priorityLevel)
            .Field("Mute", &AudioConfigurationSO::Mute)
            .Field("Volume", &AudioConfigurationSO::Volume)
            .Field("Pitch", &AudioConfigurationSO::Pitch)
            .Field("PanStereo", &AudioConfigurationSO::PanStereo)
            .Field("ReverbZoneMix", &AudioConfigurationSO::ReverbZoneMix)
            .Field("SpatialBlend", &AudioConfigurationSO::SpatialBlend)
            .Field("RolloffMode", &AudioConfigurationSO::RolloffMode)
            .Field("MinDistance", &AudioConfigurationSO::MinDistance)
            .Field("MaxDistance", &AudioConfigurationSO::MaxDistance)
            .Field("Spread", &AudioConfigurationSO::Spread)
            .Field("DopplerLevel", &AudioConfigurationSO::DopplerLevel)
            .Field("BypassEffects", &AudioConfigurationSO::BypassEffects)
            .Field("BypassListenerEffects", &AudioConfigurationSO::BypassListenerEffects)
            .Field("BypassReverbZones", &AudioConfigurationSO::BypassReverbZones)
            .Field("IgnoreListenerVolume", &AudioConfigurationSO::IgnoreListenerVolume)
            .Field("IgnoreListenerPause", &AudioConfigurationSO::IgnoreListenerPause);
    }

  private:
    PriorityLevel _priorityLevel = PriorityLevel::Standard;
};

}  // namespace qm::game
