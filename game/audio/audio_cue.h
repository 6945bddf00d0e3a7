#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "game/audio/audio_configuration_so.h"
#include "game/audio/audio_cue_event_channel_so.h"
#include "game/audio/audio_cue_key.h"
#include "game/audio/audio_cue_so.h"

namespace qm::game {

// Plays one cue at its object's position (optionally one second of game time after start) and stops
// it when disabled.
class AudioCue : public engine::Component {
  public:
    // Seconds of game time between start and the automatic play.
    static constexpr double kPlayOnStartDelay = 1.0;

    engine::AssetRef<AudioCueSO> _audioCue;
    bool _playOnStart = false;
    engine::AssetRef<AudioCueEventChannelSO> _audioCueEventChannel;
    engine::AssetRef<AudioConfigurationSO> _audioConfiguration;
    // The key of the sound this component last started.
    AudioCueKey controlKey = AudioCueKey::Invalid;

    // Plays at the object's present world position; the sound does not follow the object. A second
    // play replaces the key of the first, which can then no longer be stopped from here.
    void PlayAudioCue();
    // With a key, asks for a stop; a refused stop forgets the key.
    void StopAudioCue();
    // With a key, asks for a finish; a refused finish forgets the key.
    void FinishAudioCue();

    void WhenStarted() override;
    // Cancels a pending automatic play for good and stops what this component started.
    void WhenDisabled() override;

    static void Reflect(engine::TypeBuilder<AudioCue>& t) {
        t.Field("_audioCue", &AudioCue::_audioCue)
            .Field("_playOnStart", &AudioCue::_playOnStart)
            .Field("_audioCueEventChannel", &AudioCue::_audioCueEventChannel)
            .Field("_audioConfiguration", &AudioCue::_audioConfiguration)
            .Field("controlKey", &AudioCue::controlKey)
            .Operation("PlayAudioCue", &AudioCue::PlayAudioCue)
            .Operation("StopAudioCue", &AudioCue::StopAudioCue)
            .Operation("FinishAudioCue", &AudioCue::FinishAudioCue);
    }

  private:
    engine::Routine PlayDelayed();
};

}  // namespace qm::game
