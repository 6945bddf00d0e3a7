#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio/listener_state.h"
#include "engine/audio/voice_settings.h"
#include "engine/audio/voice_state.h"

namespace qm::engine {

class AudioClip;

// A voice of a backend: one clip playing with one set of settings. 0 is no voice.
using VoiceId = uint32_t;

// Where sound goes. Every backend keeps the same observable behaviour: a voice plays its clip from
// its current time at its pitch, loops or stops at the end (time back to 0), and reports its state and
// time as of the last AdvanceTo. Times are seconds; `now` is the engine's real clock.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;

    // Brings playback up to `now`. The AudioSystem calls it before every change and every query, so a
    // change made at a given clock time takes effect from that time.
    virtual void AdvanceTo(double now) = 0;

    // 0 when the backend has no voice left.
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Stops the voice and rewinds it; null or an empty clip leaves it silent.
    virtual void SetClip(VoiceId voice, const AudioClip* clip) = 0;
    virtual void Configure(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void SetListener(const ListenerState& listener) = 0;

    // From the voice's current time (its start time when stopped, where it was when paused).
    virtual void Play(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    // Stops and rewinds to 0.
    virtual void Stop(VoiceId voice) = 0;
    virtual VoiceState State(VoiceId voice) const = 0;
    // Position within the clip.
    virtual double Time(VoiceId voice) const = 0;
    // Moves to `seconds`; a looping voice wraps, and a time at or past a non-looping clip's end stops
    // the voice (time 0).
    virtual void SetTime(VoiceId voice, double seconds) = 0;
};

}  // namespace qm::engine
