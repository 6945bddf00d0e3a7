#pragma once

#include <optional>
#include <string>

#include "engine/audio/pcm_data.h"
#include "engine/audio/synth_description.h"

namespace qm::engine {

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
};

}  // namespace qm::engine
