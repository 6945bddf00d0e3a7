/*
 * Gives each registered source at most one backend voice and carries out its requests on that
 * voice. A voice is created when Play or SetPlaybackTime first needs it and stays until the source
 * is unregistered or the backend replaced. Requests reach the backend at once, after Sync has
 * advanced it to the current time, while changed settings, clips and positions follow in RunPhase.
 * The listener's pause uses the backend's ordinary paused state, and _heldByListener alone tells a
 * held source from one paused by request, so code that stops, pauses or rebinds a voice must clear
 * that flag.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/openal/open_al_backend.h"
#include "engine/core/engine_services.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/time/time.h"

namespace qm::engine {

AudioSystem::AudioSystem(EngineServices& engine)
    : _engine(engine), _backend(std::make_unique<NullAudioBackend>()), _deviceWanted(!engine.IsSimulated()) {
    Sync();
}

// The reference lasts only until UseBackend next replaces the backend.
AudioBackend& AudioSystem::Backend() {
    OpenDeviceIfWanted();
    return *_backend;
}

// Until the first voice nothing can sound, so the null backend stands in: a game that has played
// nothing yet (the consent window) neither waits for the device to open nor holds its mixer.
void AudioSystem::OpenDeviceIfWanted() {
    if (!_deviceWanted) {
        return;
    }
    // Cleared before the attempt, so a failed open is not tried again for every voice and the
    // warning appears once.
    _deviceWanted = false;
    std::unique_ptr<AudioBackend> device = OpenAlBackend::Open(_engine.GetLog());
    if (!device) {
        _engine.GetLog().Warning("audio: no OpenAL device could be opened; the game plays without sound");
        return;
    }
    UseBackend(std::move(device));
}

// Sources and listeners may outlive the system, so their back pointers are cleared; the voices go
// with the backend.
AudioSystem::~AudioSystem() {
    for (AudioSource* source : _sources) {
        source->_system = nullptr;
        source->_voice = 0;
    }
    for (AudioListener* listener : _listeners) {
        listener->_system = nullptr;
    }
}

// Callers run this before they read or change a voice, so that playback state matches real time
// and not the last frame.
void AudioSystem::Sync() const {
    _backend->AdvanceTo(_engine.GetTime().RealTime());
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    // A backend given here must not be replaced later by the device still waiting to be opened.
    _deviceWanted = false;
    for (AudioSource* source : _sources) {
        // Voice ids belong to the old backend, so they are released while it still exists. The
        // sources stay registered and get a new voice when next needed.
        ReleaseVoice(*source);
    }
    _backend = std::move(backend);
    Sync();
    _backend->SetListener(_listener);
}

void AudioSystem::SetListenerPaused(bool paused) {
    if (paused == _listenerPaused) {
        return;
    }
    _listenerPaused = paused;
    Sync();
    for (AudioSource* source : _sources) {
        if (!source->_voice) {
            continue;
        }
        // Only voices that are playing are held, so a source paused by request stays paused when
        // the listener's pause ends.
        if (paused && !source->_ignoreListenerPause &&
            _backend->State(source->_voice) == VoiceState::Playing) {
            _backend->Pause(source->_voice);
            source->_heldByListener = true;
        } else if (!paused && source->_heldByListener) {
            source->_heldByListener = false;
            _backend->Play(source->_voice);
        }
    }
}

// A held voice is paused in the backend, so the flag is tested first. Held sources thus keep their
// place in the playing count. Does not sync; callers do.
bool AudioSystem::Sounding(const AudioSource& source) const {
    return source._voice && (source._heldByListener || _backend->State(source._voice) == VoiceState::Playing);
}

int AudioSystem::PlayingCount() const {
    Sync();
    return static_cast<int>(
        std::count_if(_sources.begin(), _sources.end(), [&](const AudioSource* s) { return Sounding(*s); }));
}

float AudioSystem::EffectiveGain(const AudioSource& source) const {
    if (source._mute) {
        return 0.0f;
    }
    float gain = std::max(0.0f, source._volume);
    if (const AudioMixerGroup* group = source._outputAudioMixerGroup.Get()) {
        gain *= group->EffectiveGain();
    }
    if (!source._ignoreListenerVolume) {
        gain *= std::max(0.0f, _listenerVolume);
    }
    return gain;
}

// The position is read now, but the velocity is the one RunPhase last measured, or zero before
// that.
VoiceSettings AudioSystem::SettingsOf(const AudioSource& source) const {
    VoiceSettings s;
    s.gain = EffectiveGain(source);
    s.pitch = source._pitch;
    s.loop = source._loop;
    s.panStereo = source._panStereo;
    s.spatialBlend = source._spatialBlend;
    s.dopplerLevel = source._dopplerLevel;
    s.spread = source._spread;
    s.rolloff = source._rolloffMode;
    s.minDistance = source._minDistance;
    s.maxDistance = source._maxDistance;
    s.position = source.GetTransform().Position();
    s.velocity = source._velocity;
    return s;
}

void AudioSystem::Register(AudioSource& source) {
    if (source._system == this) {
        return;
    }
    source._system = this;
    // Forgetting the old position keeps a move made while unregistered from being measured as
    // speed.
    source._hasLastPosition = false;
    source._velocity = glm::vec3(0.0f);
    _sources.push_back(&source);
}

void AudioSystem::ReleaseVoice(AudioSource& source) {
    if (source._voice) {
        Sync();
        _backend->Stop(source._voice);
        _backend->DestroyVoice(source._voice);
    }
    source._voice = 0;
    source._boundClip = nullptr;
    source._heldByListener = false;
}

// _sources holds plain pointers, so a source has to leave the list before it is destroyed.
void AudioSystem::Unregister(AudioSource& source) {
    ReleaseVoice(source);
    source._system = nullptr;
    std::erase(_sources, &source);
}

bool AudioSystem::EnsureVoice(AudioSource& source) {
    if (!source._voice) {
        // Must come before CreateVoice: opening the device swaps the backend, and an id from the
        // old one would mean nothing to the new one.
        OpenDeviceIfWanted();
        source._voice = _backend->CreateVoice();
        source._boundClip = nullptr;
        if (!source._voice) {
            _engine.GetLog().Warning(source.DebugPath() + ": the audio device has no voice left");
            return false;
        }
        // Makes the new voice agree with the null _boundClip; BindClip sees no change, and does
        // nothing, when the source has no clip.
        _backend->SetClip(source._voice, nullptr);
    }
    return true;
}

void AudioSystem::BindClip(AudioSource& source) {
    const AudioClip* clip = source._clip.Get();
    if (source._voice && clip != source._boundClip) {
        _backend->SetClip(source._voice, clip);
        source._boundClip = clip;
        // Ends the hold, so that clearing the listener's pause does not start the new clip.
        source._heldByListener = false;
    }
}

void AudioSystem::Rebind(AudioSource& source) {
    Sync();
    BindClip(source);
}

// Counts the other playing sources and, at the limit, stops at most one: the highest priority
// number, and among equals the one started longest ago. With the limit full, a newcomer of 128
// displaces a 200 or another 128, but is refused when all the others are at 50.
bool AudioSystem::MakeRoomFor(const AudioSource& source) {
    AudioSource* victim = nullptr;
    int playing = 0;
    for (AudioSource* other : _sources) {
        if (other == &source || !Sounding(*other)) {
            continue;
        }
        ++playing;
        if (!victim || other->_priority > victim->_priority ||
            (other->_priority == victim->_priority && other->_playOrder < victim->_playOrder)) {
            victim = other;
        }
    }
    if (playing < _maxPlaying) {
        return true;
    }
    if (!victim || victim->_priority < source._priority) {
        return false;
    }
    _backend->Stop(victim->_voice);
    victim->_heldByListener = false;
    return true;
}

void AudioSystem::Play(AudioSource& source) {
    Sync();
    if (!EnsureVoice(source)) {
        return;
    }
    BindClip(source);
    // Configured before it starts, so the first sound already has the current gain and position.
    _backend->Configure(source._voice, SettingsOf(source));
    // A source that already sounds has its place, so it only rewinds and becomes the newest; if
    // held, it stays held.
    if (Sounding(source)) {
        _backend->SetTime(source._voice, 0.0);
        source._playOrder = ++_playCounter;
        return;
    }
    // MakeRoomFor is tested last because it may stop another source, which would be wasted if the
    // clip cannot play.
    if (!source._boundClip || !source._boundClip->IsReady() || !MakeRoomFor(source)) {
        return;
    }
    _backend->Play(source._voice);
    source._playOrder = ++_playCounter;
    // Started and then paused at once, so that SetListenerPaused(false) finds it held and lets it
    // continue.
    if (_listenerPaused && !source._ignoreListenerPause) {
        _backend->Pause(source._voice);
        source._heldByListener = true;
    }
}

void AudioSystem::Stop(AudioSource& source) {
    if (source._voice) {
        Sync();
        _backend->Stop(source._voice);
        source._heldByListener = false;
    }
}

void AudioSystem::Pause(AudioSource& source) {
    if (source._voice) {
        Sync();
        _backend->Pause(source._voice);
        // Turns a held source into one paused by request, which then stays paused when the
        // listener's pause ends.
        source._heldByListener = false;
    }
}

void AudioSystem::UnPause(AudioSource& source) {
    if (!source._voice || source._heldByListener) {
        return;
    }
    Sync();
    if (_backend->State(source._voice) != VoiceState::Paused) {
        return;
    }
    // The voice stays paused and only changes from paused to held; it starts when the listener's
    // pause ends.
    if (_listenerPaused && !source._ignoreListenerPause) {
        source._heldByListener = true;
        return;
    }
    _backend->Play(source._voice);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    Sync();
    return Sounding(source);
}

bool AudioSystem::IsPaused(const AudioSource& source) const {
    Sync();
    return source._voice && !source._heldByListener && _backend->State(source._voice) == VoiceState::Paused;
}

double AudioSystem::PlaybackTime(const AudioSource& source) const {
    Sync();
    return source._voice ? _backend->Time(source._voice) : 0.0;
}

// Creates the voice if needed, so a time set before Play is kept there and Play starts from it.
void AudioSystem::SetPlaybackTime(AudioSource& source, double seconds) {
    Sync();
    if (!EnsureVoice(source)) {
        return;
    }
    BindClip(source);
    _backend->Configure(source._voice, SettingsOf(source));
    _backend->SetTime(source._voice, seconds);
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing first prevents a second entry and moves a listener added again to the back, where
    // ActiveListener looks. When that one is removed, the one before it takes over.
    RemoveListener(listener);
    listener._system = this;
    _listeners.push_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    listener._system = nullptr;
    std::erase(_listeners, &listener);
}

void AudioSystem::FollowListener(double dt) {
    const AudioListener* listener = ActiveListener();
    if (!listener) {
        _listener.velocity = glm::vec3(0.0f);
        // The last position and direction stay in use, but the next listener starts with zero
        // velocity instead of a jump measured from the old place.
        _hasListenerPosition = false;
        return;
    }
    const Transform& t = listener->GetTransform();
    const glm::vec3 position = t.Position();
    // Computed before the stored position is overwritten: 0.5 m in 0.02 s gives 25 m/s.
    _listener.velocity = _hasListenerPosition && dt > 0.0
                             ? (position - _listener.position) / static_cast<float>(dt)
                             : glm::vec3(0.0f);
    _listener.position = position;
    _listener.forward = t.Forward();
    _listener.up = t.Up();
    _hasListenerPosition = true;
}

void AudioSystem::RunPhase(FramePhase) {
    Sync();
    const double dt = _engine.GetTime().UnscaledDeltaTime();
    FollowListener(dt);
    _backend->SetListener(_listener);
    for (AudioSource* source : _sources) {
        // Sources without a voice are not tracked, so the first frame with one has no earlier
        // position and yields zero velocity.
        if (!source->_voice) {
            continue;
        }
        BindClip(*source);
        const glm::vec3 position = source->GetTransform().Position();
        source->_velocity = source->_hasLastPosition && dt > 0.0
                                ? (position - source->_lastPosition) / static_cast<float>(dt)
                                : glm::vec3(0.0f);
        source->_lastPosition = position;
        source->_hasLastPosition = true;
        // Comes after the velocity update, because SettingsOf copies _velocity.
        _backend->Configure(source->_voice, SettingsOf(*source));
    }
}

}  // namespace qm::engine
