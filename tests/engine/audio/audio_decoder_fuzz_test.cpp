/*
 * Damages seed files in many ways and checks that the audio decoders either refuse each result
 * with a reason or give output within the engine's limits. A Mutator copies its seed afresh for
 * every round and damages the copy, so damage does not pile up, while its generator runs on from
 * round to round. One suite sends the bytes through the whole-file decoders for WAV and Ogg, the
 * other through Ogg's Inspect, OpenStream, Read and Seek, with a whole decode as the reference.
 * Both need the seeds to be intact files, since nearly unharmed copies must still get through.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_limits.h"
#include "engine/audio/internal/ogg_stream.h"
#include "engine/audio/ogg_decoder.h"
#include "engine/audio/wav_decoder.h"
#include "tests/engine/audio/audio_test_support.h"

namespace qm::test {
namespace {

using engine::AudioLimits;
using engine::PcmData;

// Rewrites every page checksum, so that damage reaches the decoder behind the framing checks.
void FixOggChecksums(std::string& bytes) {
    // Walks page by page: 27 fixed header bytes, of which byte 26 holds the number of lacing
    // values, then those values, whose sum is the body size. The walk ends at the first place that
    // does not start with OggS or runs past the end, and pages from there on keep the checksum
    // they had.
    size_t at = 0;
    while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
        const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        if (at + 27 + segments > bytes.size()) {
            return;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += static_cast<unsigned char>(bytes[at + 27 + i]);
        }
        const size_t size = 27 + segments + body;
        // A damaged lacing value can claim more body than the file has, and without this check the
        // walk would go on past the end.
        if (at + size > bytes.size()) {
            return;
        }
        std::string crc;
        // The page is handed over with its old checksum still in bytes 22 to 25. Ogg defines the
        // sum with that field taken as zero, and nothing here clears it.
        Put32(crc, engine::internal::PageCrc(std::string_view(bytes).substr(at, size)));
        bytes.replace(at + 22, 4, crc);
        at += size;
    }
}

void FlipBit(std::string& bytes, size_t at, uint32_t bit) {
    bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ (1u << bit));
}

// Deterministic damage of the kinds a bad disk, a cut download or a hostile file brings. Uses the
// generator's raw output only, so every platform makes the same cases.
class Mutator {
  public:
    Mutator(std::string seed, bool ogg) : _seed(std::move(seed)), _ogg(ogg) {}

    // The round picks the kind of damage, but positions and values come from the running
    // generator, so repeating one failing round takes all the rounds before it. Round 7, for
    // example, gives 7 % 6 = 1, a cut file.
    std::string Make(int round) {
        std::string bytes = _seed;
        switch (round % 6) {
            case 0:
                for (uint32_t i = 0, n = 1 + Below(8); i < n; ++i) {
                    // Drawn in a statement of its own because C++ leaves the order of evaluating
                    // arguments open, and two draws within one call could swap.
                    const uint32_t bit = Below(8);
                    FlipBit(bytes, Below(bytes.size()), bit);
                }
                break;
            case 1:
                // The new length is below the old one, so at least one byte goes and the result
                // may be empty.
                bytes.resize(Below(bytes.size()));
                break;
            case 2: {
                static constexpr uint32_t kExtremes[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0u, 0xFFFFu};
                std::string value;
                Put32(value, kExtremes[Below(5)]);
                // Put32 writes the low byte first, the byte order of both RIFF and Ogg fields. The
                // position is not aligned to a field, so an extreme may also straddle two of them.
                bytes.replace(Below(bytes.size() - 4), 4, value);
                break;
            }
            case 3:
                // The headers decide every allocation the decoder makes.
                for (uint32_t i = 0, n = 1 + Below(6); i < n; ++i) {
                    const uint32_t bit = Below(8);
                    // The minimum keeps the position inside inputs shorter than 3600 bytes.
                    FlipBit(bytes, Below(std::min<size_t>(bytes.size(), 3600)), bit);
                }
                break;
            case 4:
                // Inserts 1 to 16 copies of one byte, which moves everything behind them away from
                // the offsets the headers imply.
                bytes.insert(Below(bytes.size()), std::string(1 + Below(16), static_cast<char>(Below(256))));
                break;
            default:
                // The removed and the inserted run have separate lengths, so the file may grow or
                // shrink by up to 63 bytes. Starting at least 64 bytes before the end needs a seed
                // of 64 bytes or more, or the subtraction wraps.
                bytes.replace(Below(bytes.size() - 64), 1 + Below(64), std::string(1 + Below(64), '\0'));
                break;
        }
        // Six is even, so odd rounds are exactly the kinds 1, 3 and 5: cuts, header flips and
        // zeroed runs get their checksums rewritten, while the other kinds keep stale ones.
        if (_ogg && round % 2 == 1) {
            FixOggChecksums(bytes);
        }
        return bytes;
    }

  private:
    // The result is below n. An n of 0 gives 0 without a draw, which also avoids a division by
    // zero.
    uint32_t Below(size_t n) { return n == 0 ? 0 : static_cast<uint32_t>(_rng() % n); }

    std::string _seed;
    bool _ogg;
    // The start value is fixed, so both suites damage the same Ogg fixture in the same way.
    std::mt19937 _rng{20240611u};
};

// Takes either outcome of a decode: no samples need an error text, and samples need to be within
// the limits. The round goes into each message to point at the case that failed.
void ExpectSane(const std::optional<PcmData>& pcm, const std::string& error, int round) {
    if (!pcm) {
        EXPECT_FALSE(error.empty()) << "round " << round;
        return;
    }
    EXPECT_TRUE(pcm->channels == 1 || pcm->channels == 2) << "round " << round;
    EXPECT_GE(pcm->sampleRate, AudioLimits::kMinSampleRate) << "round " << round;
    EXPECT_LE(pcm->sampleRate, AudioLimits::kMaxSampleRate) << "round " << round;
    EXPECT_GT(pcm->FrameCount(), 0u) << "round " << round;
    // Interleaved samples must fill whole frames; 7 samples in stereo would leave half a frame
    // over.
    EXPECT_EQ(pcm->samples.size() % static_cast<size_t>(pcm->channels), 0u) << "round " << round;
    EXPECT_LE(pcm->Seconds(), AudioLimits::kMaxClipSeconds) << "round " << round;
}

struct FuzzCase {
    std::string name;
    std::string seed;
    // Chooses the decoder in the whole-file suite and turns on the checksum repair in the Mutator.
    bool ogg;
};

class AudioDecoderFuzzTest : public ::testing::TestWithParam<FuzzCase> {};

TEST_P(AudioDecoderFuzzTest, DamagedFilesAreRefusedOrDecodedSanely) {
    const FuzzCase& c = GetParam();
    Mutator mutator(c.seed, c.ogg);
    int refused = 0;
    int decoded = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::string bytes = mutator.Make(round);
        std::string error;
        const std::optional<PcmData> pcm =
            c.ogg ? engine::OggDecoder::Decode(bytes, &error) : engine::WavDecoder::Decode(bytes, &error);
        ExpectSane(pcm, error, round);
        (pcm ? decoded : refused) += 1;
    }
    // Both outcomes occur, so the damage reached the checks and got past some of them.
    EXPECT_GT(refused, 100);
    EXPECT_GT(decoded, 0);
}

// Builds 2000 stereo frames from 4000 samples. The ramp climbs by 37 from -10000 and wraps below
// 10000: sample 540 is 9980 and sample 541 is -9983.
std::string WavSeed() {
    WavRecipe recipe;
    recipe.channels = 2;
    recipe.sampleRate = 22050;
    recipe.samples.clear();
    for (int i = 0; i < 4000; ++i) {
        recipe.samples.push_back(static_cast<int16_t>((i * 37) % 20000 - 10000));
    }
    // A small extra chunk, made of an id, a length of 4 and four bytes, stands before the data, so
    // the decoder has to step over a length that the damage can change.
    recipe.chunksBeforeData = "LIST";
    Put32(recipe.chunksBeforeData, 4);
    recipe.chunksBeforeData += "INFO";
    return recipe.Bytes();
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioDecoderFuzzTest,
                         ::testing::Values(FuzzCase{"Wav", WavSeed(), false},
                                           FuzzCase{"OggMono", AudioFixture("tone_mono.ogg"), true},
                                           FuzzCase{"OggStereo", AudioFixture("tone_stereo.ogg"), true}),
                         [](const auto& p) { return p.param.name; });

class OggStreamFuzzTest : public ::testing::TestWithParam<FuzzCase> {};

// The same damage through the streaming path, which checks only the framing and headers up front:
// a stream reads and seeks within its length, and where the whole decoder accepts a file the stream
// gives its samples.
TEST_P(OggStreamFuzzTest, DamagedFilesStreamWithinTheirLength) {
    const FuzzCase& c = GetParam();
    Mutator mutator(c.seed, c.ogg);
    int streamed = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::string bytes = mutator.Make(round);
        std::string error;
        const auto layout = engine::OggDecoder::Inspect(bytes, &error);
        if (!layout) {
            EXPECT_FALSE(error.empty()) << "round " << round;
            continue;
        }
        ++streamed;
        const auto stream =
            engine::OggDecoder::OpenStream(std::make_shared<const std::string>(bytes), *layout);
        const size_t channels = static_cast<size_t>(layout->channels);
        std::vector<int16_t> samples;
        // 997 is odd, so reads do not stay in step with Vorbis blocks, whose sizes are powers of
        // two.
        std::vector<int16_t> block(997 * channels);
        // Read counts frames, not samples, hence the factor of channels below; 0 ends the loop.
        while (const size_t got = stream->Read(block.data(), 997)) {
            samples.insert(samples.end(), block.begin(),
                           block.begin() + static_cast<std::ptrdiff_t>(got * channels));
        }
        // Only an upper bound holds here, because damaged audio may end before the length the
        // headers and pages promise.
        EXPECT_LE(samples.size(), layout->frames * channels) << "round " << round;
        const std::optional<PcmData> whole = engine::OggDecoder::Decode(bytes, &error);
        if (whole) {
            EXPECT_EQ(samples, whole->samples) << "round " << round;
        }
        // The loop has read the stream to its end, so this goes backwards. The read that follows
        // may ask for more frames than are left and must still not carry the position past the
        // length.
        stream->Seek(layout->frames / 2);
        stream->Read(block.data(), 997);
        EXPECT_LE(stream->Position(), layout->frames) << "round " << round;
    }
    EXPECT_GT(streamed, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, OggStreamFuzzTest,
                         ::testing::Values(FuzzCase{"OggMono", AudioFixture("tone_mono.ogg"), true},
                                           FuzzCase{"OggStereo", AudioFixture("tone_stereo.ogg"), true}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace qm::test
