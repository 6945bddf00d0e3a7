/*
 * Serves the audio channels. An effect request picks clips, takes a pooled emitter for each and
 * registers them in the vault under a key, which later stop and finish requests look up. Effect
 * emitters go back to the pool through StopAndCleanEmitter, where the vault decides whether one is
 * still in use. Music bypasses the vault: one reference holds the current emitter, and a replaced
 * track returns through its own finished callback. Volume requests are stored, then written to the
 * mixer in decibels.
 */
#include "game/audio/audio_manager.h"

#include <cmath>

#include "engine/platform/log.h"
#include "engine/runtime/engine.h"

namespace qm::game {

namespace {

// Makes a full round of picks to take the first, so each call can move the cue's pick memory on.
// Null for a cue without clips.
engine::AudioClip* FirstClip(AudioCueSO& cue) {
    const std::vector<engine::AudioClip*> clips = cue.GetClips();
    return clips.empty() ? nullptr : clips.front();
}

}  // namespace

void AudioManager::WhenCreated() {
    _soundEmitterVault = SoundEmitterVault();
    _pool->Prewarm(_initialSize);
    _pool->SetParent(&Owner());
}

void AudioManager::WhenEnabled() {
    if (_subscribed) {
        return;
    }
    _subscribed = true;
    _sfxEventChannel->OnAudioCuePlayRequested.Subscribe(this, &AudioManager::PlayAudioCue);
    _sfxEventChannel->OnAudioCueStopRequested.Subscribe(this, &AudioManager::StopAudioCue);
    _sfxEventChannel->OnAudioCueFinishRequested.Subscribe(this, &AudioManager::FinishAudioCue);
    _musicEventChannel->OnAudioCuePlayRequested.Subscribe(this, &AudioManager::PlayMusicTrack);
    _musicEventChannel->OnAudioCueStopRequested.Subscribe(this, &AudioManager::StopMusic);
    _masterVolumeEventChannel->OnEventRaised.Subscribe(this, &AudioManager::ChangeMasterVolume);
    _musicVolumeEventChannel->OnEventRaised.Subscribe(this, &AudioManager::ChangeMusicVolume);
    _sfxVolumeEventChannel->OnEventRaised.Subscribe(this, &AudioManager::ChangeSFXVolume);
}

// Destruction disables the manager first, so this is the one place the subscriptions end.
void AudioManager::WhenDisabled() {
    if (!_subscribed) {
        return;
    }
    _subscribed = false;
    // A channel that is gone by now has no list left to unsubscribe from, so each is checked on
    // its own.
    if (AudioCueEventChannelSO* sfx = _sfxEventChannel.Get()) {
        sfx->OnAudioCuePlayRequested.Unsubscribe(this, &AudioManager::PlayAudioCue);
        sfx->OnAudioCueStopRequested.Unsubscribe(this, &AudioManager::StopAudioCue);
        sfx->OnAudioCueFinishRequested.Unsubscribe(this, &AudioManager::FinishAudioCue);
    }
    if (AudioCueEventChannelSO* music = _musicEventChannel.Get()) {
        music->OnAudioCuePlayRequested.Unsubscribe(this, &AudioManager::PlayMusicTrack);
        music->OnAudioCueStopRequested.Unsubscribe(this, &AudioManager::StopMusic);
    }
    if (FloatEventChannelSO* master = _masterVolumeEventChannel.Get()) {
        master->OnEventRaised.Unsubscribe(this, &AudioManager::ChangeMasterVolume);
    }
    if (FloatEventChannelSO* music = _musicVolumeEventChannel.Get()) {
        music->OnEventRaised.Unsubscribe(this, &AudioManager::ChangeMusicVolume);
    }
    if (FloatEventChannelSO* sfx = _sfxVolumeEventChannel.Get()) {
        sfx->OnEventRaised.Unsubscribe(this, &AudioManager::ChangeSFXVolume);
    }
}

AudioCueKey AudioManager::PlayAudioCue(AudioCueSO* audioCue, AudioConfigurationSO* settings,
                                       glm::vec3 position) {
    if (!settings) {
        GetEngine().GetLog().Error(kNoConfiguration);
        // This key has no entry in the vault, so a later stop or finish with it returns false.
        return _soundEmitterVault.GetKey(audioCue);
    }
    // A request made while one is served (from a callback inside it) gets clips of its own.
    std::vector<engine::AudioClip*> nested;
    std::vector<engine::AudioClip*>& clips = _servingRequest ? nested : _clips;
    // Clears the flag on every way out, exceptions included, but only for the outermost request. A
    // nested one leaves it set, since the outer loop is still reading _clips. The outer value must
    // be taken before the flag is set below.
    struct Serving {
        bool& flag;
        bool outer;
        ~Serving() {
            if (outer) {
                flag = false;
            }
        }
    } serving{_servingRequest, !_servingRequest};
    _servingRequest = true;
    // With a null cue nothing refills the list, and clips left from the last request would send
    // the loop below into that null cue.
    clips.clear();
    if (audioCue) {
        audioCue->GetClipsInto(clips);
    }
    SoundEmitterVault::Emitters emitters = _soundEmitterVault.TakeEmitters(clips.size());
    bool any = false;
    for (size_t i = 0; i < clips.size(); ++i) {
        emitters[i] = _pool->Request();
        SoundEmitter* emitter = emitters[i].Get();
        // When the pool has no emitter, this slot stays empty and the other clips still play: with
        // three clips and one failed request, two sound under one key.
        if (!emitter) {
            continue;
        }
        any = true;
        emitter->PlayAudioClip(clips[i], settings, audioCue->looping, position);
        // A looping emitter has no natural end to wait for; FinishAudioCue subscribes it when it
        // is told to end.
        if (!audioCue->looping) {
            emitter->OnSoundFinishedPlaying.Subscribe(this, &AudioManager::OnSoundEmitterFinishedPlaying);
        }
    }
    // An entry with no emitter would never be dropped; its key is still new.
    if (!any) {
        return _soundEmitterVault.GetKey(audioCue);
    }
    return _soundEmitterVault.Add(audioCue, std::move(emitters));
}

bool AudioManager::StopAudioCue(const AudioCueKey& audioCueKey) {
    // The loop works on a local set because cleaning an emitter releases it from the vault and can
    // drop the entry.
    SoundEmitterVault::Emitters emitters;
    if (!_soundEmitterVault.Get(audioCueKey, emitters)) {
        return false;
    }
    for (const engine::Ref<SoundEmitter>& emitter : emitters) {
        if (SoundEmitter* e = emitter.Get()) {
            StopAndCleanEmitter(*e);
        }
    }
    // Usually gone already: the last emitter pooled drops the entry.
    _soundEmitterVault.Remove(audioCueKey);
    return true;
}

bool AudioManager::FinishAudioCue(const AudioCueKey& audioCueKey) {
    SoundEmitterVault::Emitters emitters;
    if (!_soundEmitterVault.Get(audioCueKey, emitters)) {
        GetEngine().GetLog().Warning(kFinishNotFound);
        return false;
    }
    for (const engine::Ref<SoundEmitter>& emitter : emitters) {
        SoundEmitter* e = emitter.Get();
        if (!e) {
            continue;
        }
        // Emitters that do not loop (or are already finishing) are subscribed already; a second
        // subscription would pool them twice.
        const bool looping = e->IsLooping();
        e->Finish();
        if (looping) {
            e->OnSoundFinishedPlaying.Subscribe(this, &AudioManager::OnSoundEmitterFinishedPlaying);
        }
    }
    // The entry stays until the last emitter ends, so the same key can still stop a cue that is
    // finishing.
    return true;
}

void AudioManager::OnSoundEmitterFinishedPlaying(SoundEmitter* emitter) {
    if (emitter) {
        StopAndCleanEmitter(*emitter);
    }
}

void AudioManager::StopAndCleanEmitter(SoundEmitter& emitter) {
    // An emitter no entry holds has been pooled already.
    if (!_soundEmitterVault.Release(emitter)) {
        return;
    }
    // Mirrors the subscription rule: an emitter still looping was never subscribed. The handler
    // has to go before pooling, or the emitter's next use would carry it along.
    if (!emitter.IsLooping()) {
        emitter.OnSoundFinishedPlaying.Unsubscribe(this, &AudioManager::OnSoundEmitterFinishedPlaying);
    }
    emitter.Stop();
    _pool->Return(&emitter);
}

AudioCueKey AudioManager::PlayMusicTrack(AudioCueSO* audioCue, AudioConfigurationSO* audioConfiguration,
                                         glm::vec3 /*positionInSpace*/) {
    if (!audioCue) {
        return AudioCueKey::Invalid;
    }
    if (!audioConfiguration) {
        GetEngine().GetLog().Error(kNoConfiguration);
        return AudioCueKey::Invalid;
    }
    float startTime = 0.0f;
    if (SoundEmitter* current = _musicSoundEmitter.Get()) {
        if (current->IsPlaying()) {
            // Clips are compared, not cues, so another cue that opens with the same clip leaves
            // the music and CurrentMusic as they are.
            if (current->GetClip() == FirstClip(*audioCue)) {
                return AudioCueKey::Invalid;
            }
            // The value returned by the fade-out becomes the new track's start time; it stays 0
            // when nothing was playing.
            startTime = current->FadeMusicOut(kMusicFadeOut);
        } else {
            // A stopped track would otherwise never go back to the pool.
            StopMusicEmitter(current);
        }
    }
    // From here a fading track is no longer referenced; the StopMusicEmitter subscription made
    // when it started brings it back to the pool. Both tracks hold an emitter while the fades
    // overlap.
    _musicSoundEmitter = _pool->Request();
    _musicSoundEmitter.SetFieldName("_musicSoundEmitter");
    SoundEmitter* next = _musicSoundEmitter.Get();
    _musicCue.Reset(next ? audioCue : nullptr);
    if (!next) {
        return AudioCueKey::Invalid;
    }
    next->FadeMusicIn(FirstClip(*audioCue), audioConfiguration, kMusicFadeIn, startTime);
    next->OnSoundFinishedPlaying.Subscribe(this, &AudioManager::StopMusicEmitter);
    return AudioCueKey::Invalid;
}

bool AudioManager::StopMusic(const AudioCueKey& /*key*/) {
    SoundEmitter* current = _musicSoundEmitter.Get();
    if (!current || !current->IsPlaying()) {
        return false;
    }
    // The reference is kept, so the next PlayMusicTrack finds this emitter silent and pools it.
    current->Stop();
    _musicCue.Reset();
    return true;
}

void AudioManager::TimelineInterruptsMusic() {
    StopMusic(AudioCueKey::Invalid);
}

void AudioManager::StopMusicEmitter(SoundEmitter* emitter) {
    if (!emitter) {
        return;
    }
    // Removed before pooling, so that an effect using this emitter next does not end in the music
    // handler.
    emitter->OnSoundFinishedPlaying.Unsubscribe(this, &AudioManager::StopMusicEmitter);
    _pool->Return(emitter);
}

void AudioManager::ChangeMasterVolume(float newVolume) {
    _masterVolume = newVolume;
    SetGroupVolume("MasterVolume", _masterVolume);
}

void AudioManager::ChangeMusicVolume(float newVolume) {
    _musicVolume = newVolume;
    SetGroupVolume("MusicVolume", _musicVolume);
}

void AudioManager::ChangeSFXVolume(float newVolume) {
    _sfxVolume = newVolume;
    SetGroupVolume("SFXVolume", _sfxVolume);
}

void AudioManager::ApplyStoredVolumes() {
    SetGroupVolume("MasterVolume", _masterVolume);
    SetGroupVolume("MusicVolume", _musicVolume);
    SetGroupVolume("SFXVolume", _sfxVolume);
}

void AudioManager::SetGroupVolume(std::string_view parameterName, float normalizedVolume) {
    if (!audioMixer->SetFloat(parameterName, NormalizedToMixerValue(normalizedVolume))) {
        GetEngine().GetLog().Error(kParameterNotFound);
    }
}

float AudioManager::GetGroupVolume(std::string_view parameterName) {
    float mixerValue = 0.0f;
    if (!audioMixer->GetFloat(parameterName, &mixerValue)) {
        GetEngine().GetLog().Error(kParameterNotFound);
        return 0.0f;
    }
    return MixerValueToNormalized(mixerValue);
}

float AudioManager::NormalizedToMixerValue(float normalizedVolume) {
    // Full volume 1 gives 0 dB, 0.5 about −6 dB and 0.1 gives −20 dB.
    return 20.0f * std::log10(normalizedVolume);
}

float AudioManager::MixerValueToNormalized(float mixerValue) {
    // A straight line over 80 dB: 0 dB reads as 1, −40 dB as 0.5 and −80 dB as 0, with no clamping
    // beyond.
    return mixerValue / 80.0f + 1.0f;
}

}  // namespace qm::game
