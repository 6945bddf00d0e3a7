#pragma once

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "game/audio/audio_configuration_so.h"
#include "packages/tween/tween.h"

namespace qm::game {

// One reusable voice: plays the clip it is given with a configuration at a place, and tells
// OnSoundFinishedPlaying when a non-looping clip has run its nominal length (in game time, pitch not
// counted), when a finishing loop reaches its end, or when a fade-out completes. Deactivating its
// object (the pool does, on return) silences it and cancels a pending notification.
class SoundEmitter : public engine::Component {
  public:
    static constexpr const char* kNoConfiguration =
        "A sound emitter was asked to play without an audio configuration; the request was refused.";

    engine::CallbackList<void(SoundEmitter*)> OnSoundFinishedPlaying{"OnSoundFinishedPlaying"};

    // Sets the clip, applies `settings`, moves to `position` (world), sets the loop flag, rewinds and
    // plays, replacing whatever played before (its notification is cancelled). A clip that is none
    // plays silence. Without `settings` the clip is set and the call is
    // refused with an error: nothing plays and nothing will be told.
    void PlayAudioClip(engine::AudioClip* clip, AudioConfigurationSO* settings, bool hasToLoop,
                       const glm::vec3& position);
    // Plays `musicClip` looping at the world origin from `startTime` seconds (from 0 when the clip is
    // shorter), its volume rising from 0 to settings' Volume over `duration` seconds.
    void FadeMusicIn(engine::AudioClip* musicClip, AudioConfigurationSO* settings, float duration,
                     float startTime);
    // Starts a fade to silence over `duration` seconds that tells OnSoundFinishedPlaying when it ends;
    // returns the playback position (seconds) at the call.
    float FadeMusicOut(float duration);
    // Lets a looping clip end after its current pass; a clip that does not loop is left alone.
    void Finish();
    void Stop();
    void Pause();
    // The source's play operation.
    void Resume();

    bool IsPlaying() const;
    bool IsLooping() const;
    engine::AudioClip* GetClip() const;

    // Finds the audio source on this object and turns off its play-when-activated switch.
    void WhenCreated() override;

    static void Reflect(engine::TypeBuilder<SoundEmitter>& t) {
        t.Operation("Finish", &SoundEmitter::Finish)
            .Operation("Stop", &SoundEmitter::Stop)
            .Operation("Pause", &SoundEmitter::Pause)
            .Operation("Resume", &SoundEmitter::Resume);
    }

  private:
    engine::AudioSource& Source() const { return *_audioSource; }
    engine::Routine FinishedPlaying(double seconds);
    void OnFadeOutComplete();
    void NotifyBeingDone();

    engine::Ref<engine::AudioSource> _audioSource;
    // The fade under way, so that a new play or fade replaces it instead of fighting it.
    tween::Tween _fade;
};

}  // namespace qm::game
