#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/pcm_data.h"
#include "engine/audio/pcm_stream.h"
#include "engine/audio/synth_description.h"
#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class ContentReader;
struct SynthScore;

// Whether a clip's sound is held decoded or read in blocks as it plays. Auto streams a synthesized
// or Ogg Vorbis clip of AudioLimits::kStreamFromSeconds or more (the music) and holds the rest; a
// WAV file is its samples, and is always held.
enum class AudioClipLoading { Auto = 0, Whole = 1, Streamed = 2 };

inline EnumNames ReflectEnum(AudioClipLoading) {
    return {{"Auto", 0}, {"Whole", 1}, {"Streamed", 2}};
}

// A sound: 16-bit PCM, mono or stereo. Authored either as `file` (a content path of a 16-bit PCM WAV
// or an Ogg Vorbis file, decoded when the asset loads) or as `synth` (a synthesis description,
// checked when the asset loads and rendered at `sampleRate` with `channels` the first time its
// samples are needed). A clip whose data is refused is logged and stays empty (length 0). A streamed
// clip keeps only what it is made from (its description, or its compressed file) and is played from
// a PcmStream of it.
class AudioClip final : public DataAsset {
  public:
    std::string file;
    SynthDescription synth;
    int sampleRate = 44100;
    int channels = 1;
    AudioClipLoading loading = AudioClipLoading::Auto;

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
    // The samples; a synthesized clip is rendered by the first call, and a streamed one is rendered
    // or decoded whole and kept (backends stream it instead). Main thread only.
    const PcmData& Pcm() const;
    // Drops samples the clip can make again (a synthesized clip's, once a device holds its own copy);
    // the next Pcm() renders them anew.
    void ReleaseSamples() const;
    // Bytes of samples the clip holds now.
    size_t HeldBytes() const { return _pcm ? _pcm->samples.size() * sizeof(int16_t) : 0; }
    // Played from a stream rather than from samples held in memory.
    bool IsStreamed() const;
    // A new stream at the clip's start, or null when the clip is empty. A synthesized clip is planned
    // and measured by the first call. The stream holds what it reads from, so it outlives the clip.
    // Main thread only.
    std::unique_ptr<PcmStream> OpenStream() const;

    // Prepares the clip as it loads, so that a refused one is reported with its file and line.
    void CheckContent(const ContentReader& content, std::vector<AssetProblem>& problems) override;
    void WhenEnabled() override;

    static void Reflect(TypeBuilder<AudioClip>& t) {
        t.Field("file", &AudioClip::file)
            .Field("synth", &AudioClip::synth)
            .Field("sampleRate", &AudioClip::sampleRate)
            .Field("channels", &AudioClip::channels)
            .Field("loading", &AudioClip::loading);
    }

  private:
    void Clear();

    // Filled when decoded, or on first use for a synthesized clip.
    mutable std::shared_ptr<const PcmData> _pcm;
    // A synthesized clip's plan, made when it is first streamed.
    mutable std::shared_ptr<const SynthScore> _score;
    // A streamed Ogg Vorbis clip's file, and what its streams need.
    std::shared_ptr<const std::string> _encoded;
    size_t _decoderBytes = 0;
    bool _synthesized = false;
    bool _checked = false;
    size_t _frames = 0;
    int _rate = 44100;
    int _channels = 1;
};

}  // namespace qm::engine
