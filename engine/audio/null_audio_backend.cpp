/*
 * Simulates playback without sound by storing, for a voice, a clip time and the clock reading at
 * which it was true. Position extrapolates from that pair while the voice plays. Operations that
 * change how time runs must first move the pair to the present through Rebase, or the new rate
 * would apply to time already past. AdvanceTo moves the shared clock and stops voices that have
 * reached their end.
 */
#include "engine/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace qm::engine {

// An id is the slot index plus one, so 0 matches no voice. Ids outside the vector and freed slots
// give null, which the callers treat as nothing to do.
NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    return voice >= 1 && voice <= _voices.size() && _voices[voice - 1].used ? &_voices[voice - 1] : nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    return voice >= 1 && voice <= _voices.size() && _voices[voice - 1].used ? &_voices[voice - 1] : nullptr;
}

double NullAudioBackend::Position(const Voice& v) const {
    if (v.state != VoiceState::Playing) {
        return v.anchorTime;
    }
    return v.anchorTime + (_now - v.anchorClock) * std::max(0.0f, v.settings.pitch);
}

// Must run while the old settings are still in place. A looping voice at 2.5 s of a 1 s clip is
// stored as 0.5 s, so turning the loop off does not end it at once.
void NullAudioBackend::Rebase(Voice& v) {
    double t = Position(v);
    if (v.settings.loop && v.length > 0.0 && t >= v.length) {
        t = std::fmod(t, v.length);
    }
    v.anchorTime = t;
    v.anchorClock = _now;
}

void NullAudioBackend::AdvanceTo(double now) {
    // The clock does not run backwards; an earlier time leaves it where it was.
    _now = std::max(_now, now);
    for (Voice& v : _voices) {
        if (v.used && v.state == VoiceState::Playing && !v.settings.loop &&
            Position(v) >= v.length - kEndTolerance) {
            v.state = VoiceState::Stopped;
            v.anchorTime = 0.0;
        }
    }
}

VoiceId NullAudioBackend::CreateVoice() {
    for (size_t i = 0; i < _voices.size(); ++i) {
        if (!_voices[i].used) {
            // A freed slot keeps its old contents until this reset, and its id is handed out
            // again.
            _voices[i] = Voice{};
            _voices[i].used = true;
            return static_cast<VoiceId>(i + 1);
        }
    }
    _voices.push_back(Voice{});
    _voices.back().used = true;
    return static_cast<VoiceId>(_voices.size());
}

void NullAudioBackend::DestroyVoice(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->used = false;
    }
}

void NullAudioBackend::SetClip(VoiceId voice, const AudioClip* clip) {
    if (Voice* v = Find(voice)) {
        v->length = clip ? clip->Length() : 0.0;
        v->state = VoiceState::Stopped;
        v->anchorTime = 0.0;
    }
}

void NullAudioBackend::Configure(VoiceId voice, const VoiceSettings& settings) {
    Voice* v = Find(voice);
    if (!v) {
        return;
    }
    if (settings.pitch != v->settings.pitch || settings.loop != v->settings.loop) {
        Rebase(*v);
    }
    v->settings = settings;
}

void NullAudioBackend::Play(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->length <= 0.0 || v->state == VoiceState::Playing) {
        return;
    }
    v->state = VoiceState::Playing;
    // The stored clip time is left alone, so play resumes from a pause or from a SetTime made
    // while stopped.
    v->anchorClock = _now;
}

void NullAudioBackend::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (v && v->state == VoiceState::Playing) {
        Rebase(*v);
        v->state = VoiceState::Paused;
    }
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->state = VoiceState::Stopped;
        v->anchorTime = 0.0;
    }
}

VoiceState NullAudioBackend::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->state : VoiceState::Stopped;
}

double NullAudioBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || v->length <= 0.0) {
        return 0.0;
    }
    const double t = Position(*v);
    return v->settings.loop ? std::fmod(t, v->length) : std::min(t, v->length);
}

void NullAudioBackend::SetTime(VoiceId voice, double seconds) {
    Voice* v = Find(voice);
    if (!v || v->length <= 0.0) {
        return;
    }
    seconds = std::max(0.0, seconds);
    if (!v->settings.loop && seconds >= v->length - kEndTolerance) {
        Stop(voice);
        return;
    }
    v->anchorTime = v->settings.loop ? std::fmod(seconds, v->length) : seconds;
    v->anchorClock = _now;
}

// The pointer refers into the voice vector, so a later CreateVoice that grows it leaves the
// pointer dangling.
const VoiceSettings* NullAudioBackend::Settings(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? &v->settings : nullptr;
}

size_t NullAudioBackend::VoiceCount() const {
    return static_cast<size_t>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.used; }));
}

}  // namespace qm::engine
