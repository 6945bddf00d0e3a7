/*
 * Passes a source's playback requests to the AudioSystem it is registered with. _system links the
 * two: WhenEnabled registers the source, WhenDisabled and the destructor unregister it, and the
 * calls between depend on the pointer being set. Without it, queries answer false or 0 and
 * commands do nothing, except that Play may log a warning.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine_services.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

namespace qm::engine {

AudioSource::~AudioSource() {
    // A source destroyed while still registered has to leave here, or the system could go on using
    // an object that is gone.
    if (_system) {
        _system->Unregister(*this);
    }
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    // The strings are the names authored data uses for these fields, so a member can be renamed
    // freely, but changing its string cuts off existing content.
    t.Field("clip", &AudioSource::_clip)
        .Field("outputAudioMixerGroup", &AudioSource::_outputAudioMixerGroup)
        .Field("playOnAwake", &AudioSource::_playOnAwake)
        .Field("loop", &AudioSource::_loop)
        .Field("mute", &AudioSource::_mute)
        .Field("volume", &AudioSource::_volume)
        .Field("pitch", &AudioSource::_pitch)
        .Field("priority", &AudioSource::_priority)
        .Field("panStereo", &AudioSource::_panStereo)
        .Field("spatialBlend", &AudioSource::_spatialBlend)
        .Field("reverbZoneMix", &AudioSource::_reverbZoneMix)
        .Field("dopplerLevel", &AudioSource::_dopplerLevel)
        .Field("spread", &AudioSource::_spread)
        .Field("rolloffMode", &AudioSource::_rolloffMode)
        .Field("minDistance", &AudioSource::_minDistance)
        .Field("maxDistance", &AudioSource::_maxDistance)
        .Field("bypassEffects", &AudioSource::_bypassEffects)
        .Field("bypassListenerEffects", &AudioSource::_bypassListenerEffects)
        .Field("bypassReverbZones", &AudioSource::_bypassReverbZones)
        .Field("ignoreListenerVolume", &AudioSource::_ignoreListenerVolume)
        .Field("ignoreListenerPause", &AudioSource::_ignoreListenerPause)
        .Operation("Play", &AudioSource::PlayOperation)
        .Operation("Stop", &AudioSource::StopOperation)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause);
}

void AudioSource::SetClip(AudioClip* clip) {
    // The clip is stored even when unregistered, and before Rebind, so the system finds the new
    // clip on the source.
    _clip.Reset(clip);
    if (_system) {
        _system->Rebind(*this);
    }
}

void AudioSource::Play() {
    if (!_system) {
        // Playing an inactive source is worth a warning only once its owner is in a scene; before
        // that the call is dropped quietly.
        if (Owner().GetScene()) {
            Services().GetLog().Warning(DebugPath() + ": cannot play an audio source that is not active");
        }
        return;
    }
    _system->Play(*this);
}

void AudioSource::Stop() {
    if (_system) {
        _system->Stop(*this);
    }
}

void AudioSource::Pause() {
    if (_system) {
        _system->Pause(*this);
    }
}

void AudioSource::UnPause() {
    if (_system) {
        _system->UnPause(*this);
    }
}

bool AudioSource::IsPlaying() const {
    return _system && _system->IsPlaying(*this);
}

bool AudioSource::IsPaused() const {
    return _system && _system->IsPaused(*this);
}

double AudioSource::PlaybackTime() const {
    return _system ? _system->PlaybackTime(*this) : 0.0;
}

void AudioSource::SetPlaybackTime(double seconds) {
    // A position set while unregistered is dropped, not remembered for the next Play.
    if (_system) {
        _system->SetPlaybackTime(*this, seconds);
    }
}

void AudioSource::WhenEnabled() {
    // Registration has to come before the Play below, which does not start anything while _system
    // is null.
    if (auto* system = Services().FindExtension<AudioSystem>()) {
        system->Register(*this);
    }
    // This runs whenever the source is enabled, so a source with _playOnAwake starts again after
    // being disabled and re-enabled.
    if (_playOnAwake && _clip) {
        Play();
    }
}

void AudioSource::WhenDisabled() {
    if (_system) {
        _system->Unregister(*this);
    }
}

}  // namespace qm::engine
