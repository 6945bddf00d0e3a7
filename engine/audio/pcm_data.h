#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm::engine {

// Decoded sound: signed 16-bit samples, interleaved by channel (left first).
struct PcmData {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Length in seconds.
    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(FrameCount()) / static_cast<double>(sampleRate) : 0.0;
    }
};

}  // namespace qm::engine
