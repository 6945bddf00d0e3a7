/*
 * Helpers shared by the audio tests: they read fixture files, build WAV files byte by byte, make
 * sine clips and measure signals. Put16 and Put32 carry the binary writing, for WavRecipe here and
 * for test code that patches bytes. The usual path for a check is to decode, pick one channel as
 * floats from -1 to 1, and measure its level or frequency. The measuring functions accept an empty
 * signal and return 0.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/pcm_data.h"

namespace qm::test {

// Bytes of a fixture file beside these tests.
inline std::string AudioFixture(const std::string& name) {
    // Binary mode keeps line-end bytes as they are. A file that cannot be opened comes back as an
    // empty string with no error, so a wrong name first shows in the test that uses the bytes.
    std::ifstream in(std::string(QM_TEST_FIXTURES_DIR) + "/engine/audio/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the low byte first, so 0x1234 becomes 34 12; bits above the lowest 16 are dropped.
inline void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xffu));
    out.push_back(static_cast<char>((v >> 8) & 0xffu));
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xffffu);
    Put16(out, v >> 16);
}

// A RIFF/WAVE file whose every header field can be set, for good and bad cases alike.
struct WavRecipe {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 44100;
    uint16_t bits = 16;
    int blockAlign = -1;  // −1: computed
    // Any negative value means computed, and 0 or more is written as it stands, even if it
    // contradicts the rest of the file. The 64-bit type leaves room for the full unsigned 32-bit
    // range besides the marker.
    int64_t byteRate = -1;
    std::vector<int16_t> samples{0, 1000, -1000, 32767, -32768, 5};
    int64_t riffSize = -1;
    int64_t dataSize = -1;
    // Put in as raw bytes, so the caller supplies the id, the length and the body of each chunk.
    std::string chunksBeforeFormat;
    std::string chunksBeforeData;
    bool formatChunk = true;
    bool dataChunk = true;

    std::string Bytes() const {
        std::string fmtBody;
        Put16(fmtBody, format);
        Put16(fmtBody, channels);
        Put32(fmtBody, sampleRate);
        // Two channels of 16 bits give 4 bytes a frame, and at 22050 Hz a byte rate of 88200. A
        // blockAlign set by hand also changes the computed byte rate.
        const uint32_t align = blockAlign >= 0 ? static_cast<uint32_t>(blockAlign) : channels * bits / 8u;
        Put32(fmtBody, byteRate >= 0 ? static_cast<uint32_t>(byteRate) : sampleRate * align);
        Put16(fmtBody, align);
        Put16(fmtBody, bits);
        std::string body = "WAVE" + chunksBeforeFormat;
        if (formatChunk) {
            body += "fmt ";
            Put32(body, static_cast<uint32_t>(fmtBody.size()));
            body += fmtBody;
        }
        body += chunksBeforeData;
        if (dataChunk) {
            body += "data";
            // Samples are written as 16 bits whatever the bits field claims, hence two bytes each.
            Put32(body, dataSize >= 0 ? static_cast<uint32_t>(dataSize)
                                      : static_cast<uint32_t>(samples.size() * 2));
            for (int16_t s : samples) {
                Put16(body, static_cast<uint16_t>(s));
            }
        }
        std::string out = "RIFF";
        // The RIFF size counts what follows it, the WAVE tag included. The default recipe gives 4
        // + 24 + 20 = 48.
        Put32(out, riffSize >= 0 ? static_cast<uint32_t>(riffSize) : static_cast<uint32_t>(body.size()));
        return out + body;
    }
};

// One channel of interleaved samples.
inline std::vector<float> Channel(const engine::PcmData& pcm, int channel) {
    std::vector<float> out;
    // Starts at the wanted channel and steps over one frame at a time, so the channel count must
    // be at least 1 or the loop would not move on.
    for (size_t i = static_cast<size_t>(channel); i < pcm.samples.size();
         i += static_cast<size_t>(pcm.channels)) {
        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
        out.push_back(static_cast<float>(pcm.samples[i]) / 32768.0f);
    }
    return out;
}

inline std::vector<float> Channel(const std::vector<float>& interleaved, int channel, int channels = 2) {
    std::vector<float> out;
    for (size_t i = static_cast<size_t>(channel); i < interleaved.size();
         i += static_cast<size_t>(channels)) {
        out.push_back(interleaved[i]);
    }
    return out;
}

inline double Rms(const std::vector<float>& signal) {
    if (signal.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (float s : signal) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(signal.size()));
}

inline float Peak(const std::vector<float>& signal) {
    float peak = 0.0f;
    for (float s : signal) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

// Sign changes per second, halved: the frequency of a periodic wave with two crossings a cycle.
inline double ZeroCrossingFrequency(const std::vector<float>& signal, int sampleRate) {
    size_t crossings = 0;
    for (size_t i = 1; i < signal.size(); ++i) {
        // Zero counts as positive, so a wave that touches 0 and turns back up is not counted as
        // crossing.
        if ((signal[i - 1] < 0.0f) != (signal[i] < 0.0f)) {
            ++crossings;
        }
    }
    return signal.empty()
               ? 0.0
               : static_cast<double>(crossings) / 2.0 / (static_cast<double>(signal.size()) / sampleRate);
}

// A mono sine clip made in code.
inline std::unique_ptr<engine::AudioClip> SineClip(double seconds, float frequency = 440.0f,
                                                   int sampleRate = 44100, float amplitude = 0.5f) {
    engine::PcmData pcm;
    pcm.sampleRate = sampleRate;
    // Rounds to the nearest frame, so a product that lands just under a whole number does not lose
    // one.
    const auto frames = static_cast<size_t>(std::llround(seconds * sampleRate));
    pcm.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        // Scaling by 32767 lets an amplitude of 1 reach the top of the 16-bit range without
        // overflow; a larger amplitude would not fit.
        pcm.samples[i] = static_cast<int16_t>(
            std::lround(32767.0 * amplitude *
                        std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate)));
    }
    auto clip = std::make_unique<engine::AudioClip>();
    clip->SetPcm(std::move(pcm));
    return clip;
}

}  // namespace qm::test
