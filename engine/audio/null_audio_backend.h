#pragma once

#include <vector>

#include "engine/audio/audio_backend.h"

namespace qm::engine {

// Plays nothing, but keeps time: a voice advances by (clock time × pitch) from where it was last
// started or moved, loops at its clip's length or stops there. Times are derived from the clock at
// each change, never summed frame by frame, and a clip ends when it is within a microsecond of its
// length, so under the simulated clock a 1-second clip ends on frame 60.
class NullAudioBackend final : public AudioBackend {
  public:
    std::string_view Name() const override { return "null"; }
    void AdvanceTo(double now) override;
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, const AudioClip* clip) override;
    void Configure(VoiceId voice, const VoiceSettings& settings) override;
    void SetListener(const ListenerState& listener) override { _listener = listener; }
    void Play(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    VoiceState State(VoiceId voice) const override;
    double Time(VoiceId voice) const override;
    void SetTime(VoiceId voice, double seconds) override;

    // What the backend was last told, for tests and tools.
    const ListenerState& Listener() const { return _listener; }
    const VoiceSettings* Settings(VoiceId voice) const;
    size_t VoiceCount() const;

  private:
    struct Voice {
        bool used = false;
        double length = 0.0;
        VoiceSettings settings;
        VoiceState state = VoiceState::Stopped;
        // Time within the clip at `anchorClock` (unwrapped while looping).
        double anchorTime = 0.0;
        double anchorClock = 0.0;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    double Position(const Voice& v) const;
    void Rebase(Voice& v);

    static constexpr double kEndTolerance = 1e-6;
    std::vector<Voice> _voices;
    ListenerState _listener;
    double _now = 0.0;
};

}  // namespace qm::engine
