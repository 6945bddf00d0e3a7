#include "engine/audio/audio_clip.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/assets/content_reader.h"
#include "engine/audio/ogg_decoder.h"
#include "engine/audio/synthesizer.h"
#include "engine/audio/wav_decoder.h"
#include "engine/core/engine_services.h"
#include "engine/platform/log.h"

namespace qm::engine {

namespace {
const PcmData kNoSound;
}

void AudioClip::Clear() {
    _pcm.reset();
    _synthesized = false;
    _frames = 0;
}

void AudioClip::SetPcm(PcmData pcm) {
    Clear();
    _rate = pcm.sampleRate;
    _channels = pcm.channels;
    _frames = pcm.FrameCount();
    _pcm = std::move(pcm);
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
    if (file.empty() == synth.IsEmpty()) {
        return fail("an audio clip needs either a file or synthesis layers, not both");
    }
    if (!synth.IsEmpty()) {
        std::string problem;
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
    const std::optional<std::string> bytes = content.Read(file, &problem);
    if (!bytes) {
        return fail(problem);
    }
    std::optional<PcmData> pcm;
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
        _pcm = Synthesizer::Render(synth, _rate, _channels);
    }
    return _pcm ? *_pcm : kNoSound;
}

void AudioClip::CheckContent(const ContentReader& content, std::vector<AssetProblem>& problems) {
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
