#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace qm::engine {

class Log;

// Sound through OpenAL Soft: one AL source per voice, one AL buffer per clip (uploaded on first use
// and kept for the run), positioned sources with per-source distance models, Doppler from the motion
// the AudioSystem measures, flat (2D) sources panned in listener space, stereo clips panned by their
// channel angles. A loopback device has no sound card behind it: it renders as the clock advances,
// so its voices keep exactly the time the null backend keeps.
class OpenAlBackend final : public AudioBackend {
  public:
    struct Options {
        int sampleRate = 44100;
        // Keep the rendered frames (loopback only) for TakeCaptured.
        bool capture = false;
    };

    // The default device, or a loopback device when none opens; null (logged) when neither works.
    static std::unique_ptr<OpenAlBackend> Open(Log& log);
    // A loopback device rendering interleaved stereo float frames at `options.sampleRate`.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(Log& log, Options options);

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool IsLoopback() const;
    int SampleRate() const;
    // Interleaved stereo frames rendered since the last call (with capture; the last 10 s at most).
    std::vector<float> TakeCaptured();

    std::string_view Name() const override;
    void AdvanceTo(double now) override;
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, const AudioClip* clip) override;
    void Configure(VoiceId voice, const VoiceSettings& settings) override;
    void SetListener(const ListenerState& listener) override;
    void Play(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    VoiceState State(VoiceId voice) const override;
    double Time(VoiceId voice) const override;
    void SetTime(VoiceId voice, double seconds) override;

  private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace qm::engine
