#pragma once

#include <glm/glm.hpp>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_rolloff_mode.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class AudioSystem;

// Plays a clip from its object's position. Settings may change at any time and are applied at the
// frame's audio step; Play, Stop, Pause, UnPause and SetPlaybackTime act at once. Only an active and
// enabled source plays: deactivating its object (or disabling it) stops it, and with playOnAwake it
// starts each time it becomes active.
class AudioSource : public Component {
  public:
    ~AudioSource() override;

    AudioClip* Clip() const { return _clip.Get(); }
    // A new clip stops the source.
    void SetClip(AudioClip* clip);
    AudioMixerGroup* OutputAudioMixerGroup() const { return _outputAudioMixerGroup.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { _outputAudioMixerGroup.Reset(group); }

    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    // Linear, 0 … 1.
    float Volume() const { return _volume; }
    void SetVolume(float volume) { _volume = volume; }
    // Playback speed, 1 is normal; values below 0 play as 0.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch) { _pitch = pitch; }
    // 0 is the most important, 256 the least. When more sources want to play than may, the least
    // important playing one gives way.
    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }
    // −1 left … 1 right; acts on the flat (2D) part of the sound.
    float PanStereo() const { return _panStereo; }
    void SetPanStereo(float pan) { _panStereo = pan; }
    // 0 flat (2D) … 1 positioned (3D).
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend) { _spatialBlend = blend; }
    // Share of the signal sent to reverb zones, 0 … 1.1.
    float ReverbZoneMix() const { return _reverbZoneMix; }
    void SetReverbZoneMix(float mix) { _reverbZoneMix = mix; }
    // Strength of the pitch shift from relative motion, 0 … 5.
    float DopplerLevel() const { return _dopplerLevel; }
    void SetDopplerLevel(float level) { _dopplerLevel = level; }
    // Degrees, 0 … 360: how wide a positioned sound is around the listener.
    float Spread() const { return _spread; }
    void SetSpread(float degrees) { _spread = degrees; }
    AudioRolloffMode RolloffMode() const { return _rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode) { _rolloffMode = mode; }
    // Metres: full loudness within MinDistance; no further fall beyond MaxDistance.
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float metres) { _minDistance = metres; }
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float metres) { _maxDistance = metres; }
    bool BypassEffects() const { return _bypassEffects; }
    void SetBypassEffects(bool bypass) { _bypassEffects = bypass; }
    bool BypassListenerEffects() const { return _bypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass) { _bypassListenerEffects = bypass; }
    bool BypassReverbZones() const { return _bypassReverbZones; }
    void SetBypassReverbZones(bool bypass) { _bypassReverbZones = bypass; }
    // Not scaled by AudioSystem::ListenerVolume.
    bool IgnoreListenerVolume() const { return _ignoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore) { _ignoreListenerVolume = ignore; }
    // Keeps playing while AudioSystem::ListenerPaused is set.
    bool IgnoreListenerPause() const { return _ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { _ignoreListenerPause = ignore; }
    // Play each time the source becomes active and enabled.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // Starts the clip from the playback time (from 0 again when it is already playing). Refused with
    // a warning when the source is not active and enabled.
    void Play();
    // Stops and rewinds to 0.
    void Stop();
    void Pause();
    // Continues a paused source where it was.
    void UnPause();
    // Playing (a source held by the listener's pause counts as playing).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip.
    double PlaybackTime() const;
    void SetPlaybackTime(double seconds);

    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(TypeBuilder<AudioSource>& t);

  private:
    friend class AudioSystem;

    void PlayOperation() { Play(); }
    void StopOperation() { Stop(); }

    AssetRef<AudioClip> _clip;
    AssetRef<AudioMixerGroup> _outputAudioMixerGroup;
    bool _loop = false;
    bool _mute = false;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    int _priority = 128;
    float _panStereo = 0.0f;
    float _spatialBlend = 0.0f;
    float _reverbZoneMix = 1.0f;
    float _dopplerLevel = 1.0f;
    float _spread = 0.0f;
    AudioRolloffMode _rolloffMode = AudioRolloffMode::Logarithmic;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    bool _bypassEffects = false;
    bool _bypassListenerEffects = false;
    bool _bypassReverbZones = false;
    bool _ignoreListenerVolume = false;
    bool _ignoreListenerPause = false;
    bool _playOnAwake = true;

    // Kept by the AudioSystem while the source is live.
    AudioSystem* _system = nullptr;
    VoiceId _voice = 0;
    const AudioClip* _boundClip = nullptr;
    bool _heldByListener = false;
    uint64_t _playOrder = 0;
    glm::vec3 _lastPosition{0.0f};
    glm::vec3 _velocity{0.0f};
    bool _hasLastPosition = false;
};

}  // namespace qm::engine
