#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/audio/audio_configuration_so.h"
#include "game/audio/audio_cue_event_channel_so.h"
#include "game/audio/audio_cue_key.h"
#include "game/audio/audio_cue_so.h"
#include "game/audio/pool/sound_emitter_pool_so.h"
#include "game/audio/sound_emitter.h"
#include "game/audio/sound_emitter_vault.h"
#include "game/core/float_event_channel_so.h"

namespace qm::game {

// Turns audio requests into sound. Effects play on pooled emitters, one per clip of the cue, and are
// registered by key so that they can be stopped or finished; music keeps one current emitter and
// cross-fades (2 s out, 1 s in) to a new track. The volume channels write 20·log10(v) dB into the
// mixer's exposed "MasterVolume", "MusicVolume" and "SFXVolume". Every emitter goes back to the
// pool once per use: at its natural end, its finish, its stop or its fade-out, whichever comes
// first. Lives in the persistent scene; the pool's members hang under its object.
class AudioManager : public engine::Component {
  public:
    static constexpr const char* kParameterNotFound = "The AudioMixer parameter was not found";
    static constexpr const char* kFinishNotFound =
        "Finishing an AudioCue was requested, but the AudioCue was not found.";
    static constexpr const char* kNoConfiguration =
        "An AudioCue was requested without an audio configuration; the request was refused.";
    // Seconds of the old track's fade-out and of the new track's fade-in.
    static constexpr float kMusicFadeOut = 2.0f;
    static constexpr float kMusicFadeIn = 1.0f;

    engine::AssetRef<SoundEmitterPoolSO> _pool;
    int _initialSize = 10;
    engine::AssetRef<AudioCueEventChannelSO> _sfxEventChannel;
    engine::AssetRef<AudioCueEventChannelSO> _musicEventChannel;
    engine::AssetRef<FloatEventChannelSO> _sfxVolumeEventChannel;
    engine::AssetRef<FloatEventChannelSO> _musicVolumeEventChannel;
    engine::AssetRef<FloatEventChannelSO> _masterVolumeEventChannel;
    engine::AssetRef<engine::AudioMixer> audioMixer;
    // Last volumes requested, normalized 0 … 1.
    float _masterVolume = 1.0f;
    float _musicVolume = 1.0f;
    float _sfxVolume = 1.0f;

    // Effects: one emitter per clip of the cue; always a new key. Without a configuration nothing
    // plays (an error is logged) and the key is still new.
    AudioCueKey PlayAudioCue(AudioCueSO* audioCue, AudioConfigurationSO* settings, glm::vec3 position);
    // Stops the key's emitters at once and pools them; false (quietly) for a key not registered.
    bool StopAudioCue(const AudioCueKey& audioCueKey);
    // Lets the key's looping emitters end after their current pass; false, with a warning, for a key
    // not registered.
    bool FinishAudioCue(const AudioCueKey& audioCueKey);
    // Changes the music; the same clip already playing goes on undisturbed, and a request without a
    // cue (a scene without music) or without a configuration keeps the current music. Always
    // returns AudioCueKey::Invalid; `positionInSpace` is not used.
    AudioCueKey PlayMusicTrack(AudioCueSO* audioCue, AudioConfigurationSO* audioConfiguration,
                               glm::vec3 positionInSpace);
    // Stops the current music at once; false when none plays. `key` is not used.
    bool StopMusic(const AudioCueKey& key);
    void TimelineInterruptsMusic();

    void ChangeMasterVolume(float newVolume);
    void ChangeMusicVolume(float newVolume);
    void ChangeSFXVolume(float newVolume);
    // Writes the mixer parameter `parameterName` as 20·log10(normalizedVolume) dB (unclamped: 0 is
    // negative infinity).
    void SetGroupVolume(std::string_view parameterName, float normalizedVolume);
    // The parameter's level m (dB) as m / 80 + 1; 0 with an error when the mixer lacks it.
    float GetGroupVolume(std::string_view parameterName);
    // Applies the three stored volumes, as after they were changed by hand.
    void ApplyStoredVolumes();

    // The cue of the current music track; none before the first track and after a stop.
    AudioCueSO* CurrentMusic() const { return _musicCue.Get(); }
    SoundEmitter* MusicSoundEmitter() const { return _musicSoundEmitter.Get(); }
    const SoundEmitterVault& Vault() const { return _soundEmitterVault; }

    // Makes a new vault, prewarms the pool and places its root under this object.
    void WhenCreated() override;
    // Subscribes every handler once; disabling removes them all, so a manager switched off and on
    // again handles each request once.
    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(engine::TypeBuilder<AudioManager>& t) {
        t.Field("_pool", &AudioManager::_pool)
            .Field("_initialSize", &AudioManager::_initialSize)
            .Field("_SFXEventChannel", &AudioManager::_sfxEventChannel)
            .Field("_musicEventChannel", &AudioManager::_musicEventChannel)
            .Field("_SFXVolumeEventChannel", &AudioManager::_sfxVolumeEventChannel)
            .Field("_musicVolumeEventChannel", &AudioManager::_musicVolumeEventChannel)
            .Field("_masterVolumeEventChannel", &AudioManager::_masterVolumeEventChannel)
            .Field("audioMixer", &AudioManager::audioMixer)
            .Field("_masterVolume", &AudioManager::_masterVolume)
            .Field("_musicVolume", &AudioManager::_musicVolume)
            .Field("_sfxVolume", &AudioManager::_sfxVolume)
            .Operation("TimelineInterruptsMusic", &AudioManager::TimelineInterruptsMusic)
            .Operation("ChangeMasterVolume", &AudioManager::ChangeMasterVolume)
            .Operation("ChangeMusicVolume", &AudioManager::ChangeMusicVolume)
            .Operation("ChangeSFXVolume", &AudioManager::ChangeSFXVolume)
            .Operation("ApplyStoredVolumes", &AudioManager::ApplyStoredVolumes);
    }

  private:
    static float NormalizedToMixerValue(float normalizedVolume);
    static float MixerValueToNormalized(float mixerValue);
    void OnSoundEmitterFinishedPlaying(SoundEmitter* emitter);
    void StopAndCleanEmitter(SoundEmitter& emitter);
    void StopMusicEmitter(SoundEmitter* emitter);

    SoundEmitterVault _soundEmitterVault;
    // The clips of the request being served, kept between requests for their storage.
    std::vector<engine::AudioClip*> _clips;
    bool _servingRequest = false;
    engine::Ref<SoundEmitter> _musicSoundEmitter;
    engine::AssetRef<AudioCueSO> _musicCue;
    bool _subscribed = false;
};

}  // namespace qm::game
