#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/pcm_data.h"
#include "engine/audio/synth_description.h"
#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class ContentReader;

// A sound: 16-bit PCM, mono or stereo. Authored either as `file` (a content path of a 16-bit PCM WAV
// or an Ogg Vorbis file, decoded when the asset loads) or as `synth` (a synthesis description,
// checked when the asset loads and rendered at `sampleRate` with `channels` the first time its
// samples are needed). A clip whose data is refused is logged and stays empty (length 0).
class AudioClip final : public DataAsset {
  public:
    std::string file;
    SynthDescription synth;
    int sampleRate = 44100;
    int channels = 1;

    // Decodes or checks the authored data; false with `error` set (and the clip empty) when it is
    // refused. Called by WhenEnabled; tools can call it with their own reader.
    bool Prepare(const ContentReader& content, std::string* error);
    // Replaces the clip's sound with samples made in code.
    void SetPcm(PcmData pcm);

    // Has a sound of at least one frame.
    bool IsReady() const { return _frames > 0; }
    // Seconds.
    double Length() const { return _frames > 0 ? static_cast<double>(_frames) / _rate : 0.0; }
    size_t FrameCount() const { return _frames; }
    int Channels() const { return _channels; }
    int SampleRate() const { return _rate; }
    // The samples; a synthesized clip is rendered by the first call. Main thread only.
    const PcmData& Pcm() const;

    // Prepares the clip as it loads, so that a refused one is reported with its file and line.
    void CheckContent(const ContentReader& content, std::vector<AssetProblem>& problems) override;
    void WhenEnabled() override;

    static void Reflect(TypeBuilder<AudioClip>& t) {
        t.Field("file", &AudioClip::file)
            .Field("synth", &AudioClip::synth)
            .Field("sampleRate", &AudioClip::sampleRate)
            .Field("channels", &AudioClip::channels);
    }

  private:
    void Clear();

    // Filled when decoded, or on first use for a synthesized clip.
    mutable std::optional<PcmData> _pcm;
    bool _synthesized = false;
    bool _checked = false;
    size_t _frames = 0;
    int _rate = 44100;
    int _channels = 1;
};

}  // namespace qm::engine
