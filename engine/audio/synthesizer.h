#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/pcm_data.h"
#include "engine/audio/pcm_stream.h"
#include "engine/audio/synth_description.h"

namespace qm::engine {

struct SynthScore;

// Turns a synthesis description into samples. Check first: Render trusts what Check accepted.
class Synthesizer {
  public:
    // Maximum layers, chord size and sequence steps (after repeats) of one description.
    static constexpr size_t kMaxLayers = 64;
    static constexpr size_t kMaxChord = 16;
    static constexpr size_t kMaxSteps = 20000;

    // The clip's length in seconds, or nullopt with `error` naming the first problem found.
    static std::optional<double> Check(const SynthDescription& description, int sampleRate, int channels,
                                       std::string* error);
    static PcmData Render(const SynthDescription& description, int sampleRate, int channels);
    // Plans a checked description's notes and renders it once without keeping the samples, to learn
    // its loudness and where it can be picked up again; streams of the score then render it in
    // blocks, the same samples as Render, and move anywhere in it by rendering at most a second.
    static std::shared_ptr<const SynthScore> Score(const SynthDescription& description, int sampleRate,
                                                   int channels);
    static std::unique_ptr<PcmStream> OpenStream(std::shared_ptr<const SynthScore> score);
};

}  // namespace qm::engine
