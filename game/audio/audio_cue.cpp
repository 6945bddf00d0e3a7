/*
 * Turns a component's start, its disabling and explicit calls into requests on an audio event
 * channel. The key returned by the last play is kept and sent back with a stop or finish.
 */
#include "game/audio/audio_cue.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace qm::game {

void AudioCue::PlayAudioCue() {
    // A play nobody hears stores Invalid here, after which stop and finish send nothing.
    controlKey = _audioCueEventChannel->RaisePlayEvent(_audioCue.Get(), _audioConfiguration.Get(),
                                                       GetTransform().Position());
}

void AudioCue::StopAudioCue() {
    // An accepted stop keeps the key; a repeated stop is sent again.
    if (controlKey != AudioCueKey::Invalid && !_audioCueEventChannel->RaiseStopEvent(controlKey)) {
        controlKey = AudioCueKey::Invalid;
    }
}

void AudioCue::FinishAudioCue() {
    if (controlKey != AudioCueKey::Invalid && !_audioCueEventChannel->RaiseFinishEvent(controlKey)) {
        controlKey = AudioCueKey::Invalid;
    }
}

void AudioCue::WhenStarted() {
    if (_playOnStart) {
        StartRoutine(PlayDelayed());
    }
}

void AudioCue::WhenDisabled() {
    // A routine outlives a disabled component, so the pending play is cancelled through the flag.
    _playOnStart = false;
    StopAudioCue();
}

engine::Routine AudioCue::PlayDelayed() {
    co_await engine::WaitSeconds{kPlayOnStartDelay};
    if (_playOnStart) {
        PlayAudioCue();
    }
}

}  // namespace qm::game
