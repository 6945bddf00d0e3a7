/*
 * Drives one audio source and reports when its sound is over. A non-looping play and a finishing
 * loop wait in a routine, a fade-out waits on its tween, and these paths meet in NotifyBeingDone.
 * Starting a new clip first drops the routine and the fade of the old one.
 */
#include "game/audio/sound_emitter.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "packages/tween/audio_tweens.h"

namespace qm::game {

void SoundEmitter::WhenCreated() {
    _audioSource.Reset(Owner().Find<engine::AudioSource>());
    _audioSource.SetFieldName("_audioSource");
    if (engine::AudioSource* source = _audioSource.Get()) {
        source->SetPlayOnAwake(false);
    }
}

void SoundEmitter::PlayAudioClip(engine::AudioClip* clip, AudioConfigurationSO* settings, bool hasToLoop,
                                 const glm::vec3& position) {
    engine::AudioSource& source = Source();
    // What this emitter played before is replaced, and will not be reported.
    StopAllRoutines();
    _fade.Kill();
    source.SetClip(clip);
    if (!settings) {
        GetEngine().GetLog().Error(fmt::format("{} ({})", kNoConfiguration, DebugPath()));
        return;
    }
    settings->ApplyTo(source);
    Owner().GetTransform().SetPosition(position);
    source.SetLoop(hasToLoop);
    source.SetPlaybackTime(0.0);
    source.Play();
    // A loop has no end to wait for, so it is reported only after Finish or a fade-out. Without a
    // clip the wait is 0 seconds, and the listeners are still told.
    if (!hasToLoop) {
        StartRoutine(FinishedPlaying(clip ? clip->Length() : 0.0));
    }
}

void SoundEmitter::FadeMusicIn(engine::AudioClip* musicClip, AudioConfigurationSO* settings, float duration,
                               float startTime) {
    PlayAudioClip(musicClip, settings, true, glm::vec3(0.0f));
    // PlayAudioClip has already logged the refusal; going on would read Volume through a null
    // pointer.
    if (!settings) {
        return;
    }
    engine::AudioSource& source = Source();
    source.SetVolume(0.0f);
    const double length = musicClip ? musicClip->Length() : 0.0;
    // With a 30 second clip, a start of 12 moves playback to 12, while a start of 40 leaves it at
    // the 0 set by PlayAudioClip.
    if (startTime <= length) {
        source.SetPlaybackTime(startTime);
    }
    _fade = tween::FadeTo(source, settings->Volume, duration);
}

float SoundEmitter::FadeMusicOut(float duration) {
    engine::AudioSource& source = Source();
    _fade.Kill();
    // The callback holds a reference instead of `this`, so an emitter destroyed before the fade
    // ends reads as none and is skipped.
    engine::Ref<SoundEmitter> self(this);
    _fade = tween::FadeTo(source, 0.0f, duration).OnComplete([self] {
        if (SoundEmitter* emitter = self.Get()) {
            emitter->OnFadeOutComplete();
        }
    });
    return static_cast<float>(source.PlaybackTime());
}

void SoundEmitter::Finish() {
    engine::AudioSource& source = Source();
    // A non-looping clip already has its wait from PlayAudioClip; a second one would report it
    // twice. This also makes a repeated Finish harmless.
    if (!source.Loop()) {
        return;
    }
    source.SetLoop(false);
    const engine::AudioClip* clip = source.Clip();
    // Only the rest of the current pass is waited for: a 10 second clip at position 7 reports
    // after 3 seconds.
    StartRoutine(FinishedPlaying((clip ? clip->Length() : 0.0) - source.PlaybackTime()));
}

void SoundEmitter::Stop() {
    Source().Stop();
}

void SoundEmitter::Pause() {
    Source().Pause();
}

void SoundEmitter::Resume() {
    Source().Play();
}

bool SoundEmitter::IsPlaying() const {
    return Source().IsPlaying();
}

bool SoundEmitter::IsLooping() const {
    return Source().Loop();
}

engine::AudioClip* SoundEmitter::GetClip() const {
    return Source().Clip();
}

engine::Routine SoundEmitter::FinishedPlaying(double seconds) {
    co_await engine::WaitSeconds{seconds};
    NotifyBeingDone();
}

void SoundEmitter::OnFadeOutComplete() {
    NotifyBeingDone();
}

void SoundEmitter::NotifyBeingDone() {
    OnSoundFinishedPlaying.Raise(&GetEngine().GetLog(), this);
}

}  // namespace qm::game
