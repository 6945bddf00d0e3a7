/*
 * Loads a sound from a file or a synthesis description and serves it as whole samples or as a
 * stream. Prepare settles which source the clip has and records its rate, channels and frame
 * count; what it leaves in _pcm, _encoded or _synthesized then decides how Pcm and OpenStream
 * work. Synthesized samples and scores are made on demand and cached in mutable members, which is
 * why const methods fill them in. CheckContent normally prepares the clip, and WhenEnabled does so
 * only if that has not happened.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/assets/content_reader.h"
#include "engine/audio/audio_limits.h"
#include "engine/audio/ogg_decoder.h"
#include "engine/audio/synthesizer.h"
#include "engine/audio/wav_decoder.h"
#include "engine/core/engine_services.h"
#include "engine/platform/log.h"

namespace qm::engine {

namespace {

// Pcm returns a reference, so an empty clip needs an object that outlives the call.
const PcmData kNoSound;

// Samples already in memory (made in code, or a WAV file), read as a stream.
class HeldPcmStream final : public PcmStream {
  public:
    // Sharing ownership lets the stream read on after the clip is cleared or given other samples.
    explicit HeldPcmStream(std::shared_ptr<const PcmData> pcm) : _pcm(std::move(pcm)) {}

    size_t Read(int16_t* out, size_t frames) override {
        // _position never passes FrameCount, because Seek clamps it and Read advances by at most
        // what is left, so this subtraction cannot wrap. At the end n is 0. Offsets are in
        // samples: frame 10 of a stereo clip starts at sample 20.
        const size_t n = std::min(frames, FrameCount() - _position);
        const size_t channels = static_cast<size_t>(_pcm->channels);
        std::copy_n(_pcm->samples.data() + _position * channels, n * channels, out);
        _position += n;
        return n;
    }
    void Seek(size_t frame) override { _position = std::min(frame, FrameCount()); }
    size_t Position() const override { return _position; }
    size_t FrameCount() const override { return _pcm->FrameCount(); }

  private:
    std::shared_ptr<const PcmData> _pcm;
    size_t _position = 0;
};

}  // namespace

// The rate and channel count keep their old values; a frame count of 0 is what marks the clip
// empty. Streams already open hold their own references and are not affected.
void AudioClip::Clear() {
    _pcm.reset();
    _score.reset();
    _encoded.reset();
    _synthesized = false;
    _frames = 0;
}

void AudioClip::SetPcm(PcmData pcm) {
    Clear();
    // The format and length are taken before the move below empties `pcm`.
    _rate = pcm.sampleRate;
    _channels = pcm.channels;
    _frames = pcm.FrameCount();
    _pcm = std::make_shared<const PcmData>(std::move(pcm));
}

bool AudioClip::Prepare(const ContentReader& content, std::string* error) {
    Clear();
    const auto fail = [&](std::string message) {
        if (error) {
            *error = std::move(message);
        }
        Clear();
        return false;
    };
    // The two are equal when both sources are given (false, false) or neither is (true, true), and
    // both cases are refused.
    if (file.empty() == synth.IsEmpty()) {
        return fail("an audio clip needs either a file or synthesis layers, not both");
    }
    if (!synth.IsEmpty()) {
        std::string problem;
        // Check yields the length without rendering, so loading stays cheap: 1.5 s at 44100 Hz is
        // recorded as 66150 frames, and the samples wait for Pcm or OpenStream.
        const std::optional<double> seconds = Synthesizer::Check(synth, sampleRate, channels, &problem);
        if (!seconds) {
            return fail("synthesis: " + problem);
        }
        _synthesized = true;
        _rate = sampleRate;
        _channels = channels;
        _frames = static_cast<size_t>(std::llround(*seconds * sampleRate));
        return true;
    }
    std::string problem;
    std::optional<std::string> bytes = content.Read(file, &problem);
    if (!bytes) {
        return fail(problem);
    }
    std::optional<PcmData> pcm;
    // The layout gives the length before anything is decoded. Under Auto a 12 s file is kept
    // compressed, while a 4 s one falls through to the full decode below; Streamed keeps the file
    // compressed at either length.
    if (OggDecoder::LooksLikeOgg(*bytes) && loading != AudioClipLoading::Whole) {
        const std::optional<OggDecoder::Layout> layout = OggDecoder::Inspect(*bytes, &problem);
        if (!layout) {
            return fail(fmt::format("{}: {}", file, problem));
        }
        const double seconds = static_cast<double>(layout->frames) / layout->sampleRate;
        if (loading == AudioClipLoading::Streamed || seconds >= AudioLimits::kStreamFromSeconds) {
            // This moves the file out of `bytes`, so the branch has to return before the decoding
            // code below looks at it.
            _encoded = std::make_shared<const std::string>(std::move(*bytes));
            _decoderBytes = layout->arenaBytes;
            _rate = layout->sampleRate;
            _channels = layout->channels;
            _frames = layout->frames;
            return true;
        }
    }
    if (WavDecoder::LooksLikeWav(*bytes)) {
        pcm = WavDecoder::Decode(*bytes, &problem);
    } else if (OggDecoder::LooksLikeOgg(*bytes)) {
        pcm = OggDecoder::Decode(*bytes, &problem);
    } else {
        problem = "neither a WAV nor an Ogg Vorbis file";
    }
    if (!pcm) {
        return fail(fmt::format("{}: {}", file, problem));
    }
    SetPcm(std::move(*pcm));
    return true;
}

const PcmData& AudioClip::Pcm() const {
    if (!_pcm && _synthesized) {
        _pcm = std::make_shared<const PcmData>(Synthesizer::Render(synth, _rate, _channels));
    }
    if (!_pcm && _encoded) {
        std::string problem;
        // A failed decode is cached as empty PcmData, so later calls return that and do not try
        // again.
        _pcm = std::make_shared<const PcmData>(OggDecoder::Decode(*_encoded, &problem).value_or(PcmData{}));
    }
    return _pcm ? *_pcm : kNoSound;
}

void AudioClip::ReleaseSamples() const {
    // Only `synth` is sure to be there to render from again; samples from a WAV file or from
    // SetPcm have no other source in the clip. A reference obtained from Pcm earlier must not be
    // used after this.
    if (_synthesized) {
        _pcm.reset();
    }
}

bool AudioClip::IsStreamed() const {
    if (!IsReady() || loading == AudioClipLoading::Whole) {
        return false;
    }
    if (_encoded || loading == AudioClipLoading::Streamed) {
        return true;
    }
    // Samples already held gain nothing from streaming.
    return _synthesized && Length() >= AudioLimits::kStreamFromSeconds;
}

std::unique_ptr<PcmStream> AudioClip::OpenStream() const {
    if (!IsReady()) {
        return nullptr;
    }
    if (_synthesized) {
        // The score is kept, so later streams share one plan.
        if (!_score) {
            _score = Synthesizer::Score(synth, _rate, _channels);
        }
        return Synthesizer::OpenStream(_score);
    }
    if (_encoded) {
        return OggDecoder::OpenStream(_encoded, OggDecoder::Layout{_channels, _rate, _frames, _decoderBytes});
    }
    return _pcm ? std::make_unique<HeldPcmStream>(_pcm) : nullptr;
}

void AudioClip::CheckContent(const ContentReader& content, std::vector<AssetProblem>& problems) {
    // Set before the attempt, so a refused clip is not prepared and reported a second time by
    // WhenEnabled.
    _checked = true;
    std::string error;
    if (!Prepare(content, &error)) {
        problems.push_back(
            {synth.IsEmpty() ? "file" : "synth", fmt::format("audio clip {}: {}", AssetPath(), error)});
    }
}

void AudioClip::WhenEnabled() {
    EngineServices* engine = Services();
    if (!engine || _checked) {
        return;
    }
    std::string error;
    if (!Prepare(engine->Content(), &error)) {
        engine->GetLog().Error(fmt::format("audio clip {}: {}", AssetPath(), error));
    }
}

}  // namespace qm::engine
