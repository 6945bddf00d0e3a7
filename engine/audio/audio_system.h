#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_backend.h"
#include "engine/audio/listener_state.h"
#include "engine/core/engine_extension.h"

namespace qm::engine {

class AudioListener;
class AudioSource;
class EngineServices;

// The sound of the running game. The Engine adds it at construction: headless engines get the
// NullAudioBackend, windowed ones an OpenAlBackend (a real device, else a loopback device), opened
// when the first source needs a voice (or Backend() is asked for). At each
// frame's late step it moves the listener to its object, applies every live source's settings, its
// position and motion, its mixer groups and the listener volume to its voice, and advances playback.
class AudioSystem final : public EngineExtension {
  public:
    explicit AudioSystem(EngineServices& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the device first if it is still to be opened.
    AudioBackend& Backend();
    // Replaces the backend (tests render through a loopback device this way); sources playing on the
    // old one stop.
    void UseBackend(std::unique_ptr<AudioBackend> backend);

    // Linear master level of every source that does not ignore it, 0 … 1.
    float ListenerVolume() const { return _listenerVolume; }
    void SetListenerVolume(float volume) { _listenerVolume = volume; }
    // Holds every playing source that does not ignore the pause; they continue when it is cleared.
    bool ListenerPaused() const { return _listenerPaused; }
    void SetListenerPaused(bool paused);

    // Sources that may play at once (32 by default, at least 1).
    int MaxPlayingSources() const { return _maxPlaying; }
    void SetMaxPlayingSources(int count) { _maxPlaying = count < 1 ? 1 : count; }
    // Live sources playing now.
    int PlayingCount() const;
    // The linear gain a source is voiced with: its volume × its mixer groups × the listener volume
    // (unless ignored); 0 when muted.
    float EffectiveGain(const AudioSource& source) const;
    AudioListener* ActiveListener() const { return _listeners.empty() ? nullptr : _listeners.back(); }
    const ListenerState& Listener() const { return _listener; }

    FramePhases Phases() const override { return {FramePhase::AudioListener}; }
    void RunPhase(FramePhase) override;

    // Used by AudioSource while it is live.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Rebind(AudioSource& source);
    void Play(AudioSource& source);
    void Stop(AudioSource& source);
    void Pause(AudioSource& source);
    void UnPause(AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    bool IsPaused(const AudioSource& source) const;
    double PlaybackTime(const AudioSource& source) const;
    void SetPlaybackTime(AudioSource& source, double seconds);
    // Used by AudioListener.
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

  private:
    void Sync() const;
    void OpenDeviceIfWanted();
    bool EnsureVoice(AudioSource& source);
    void BindClip(AudioSource& source);
    bool MakeRoomFor(const AudioSource& source);
    bool Sounding(const AudioSource& source) const;
    VoiceSettings SettingsOf(const AudioSource& source) const;
    void ReleaseVoice(AudioSource& source);
    void FollowListener(double dt);

    EngineServices& _engine;
    std::unique_ptr<AudioBackend> _backend;
    // A windowed engine's device, not opened yet.
    bool _deviceWanted = false;
    std::vector<AudioSource*> _sources;
    std::vector<AudioListener*> _listeners;
    ListenerState _listener;
    bool _hasListenerPosition = false;
    float _listenerVolume = 1.0f;
    bool _listenerPaused = false;
    int _maxPlaying = 32;
    uint64_t _playCounter = 0;
};

}  // namespace qm::engine
