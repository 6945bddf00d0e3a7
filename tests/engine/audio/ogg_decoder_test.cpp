#include <gtest/gtest.h>

#include <string>

#include "engine/audio/ogg_decoder.h"
#include "tests/engine/audio/audio_test_support.h"

namespace qm::test {
namespace {

using engine::OggDecoder;

// The fixtures are tones made for these tests: a 0.5 s mono 440 Hz tone at 44.1 kHz, and a 0.25 s
// stereo one at 22.05 kHz with 330 Hz on the left and 495 Hz on the right.
TEST(OggDecoderTest, DecodesMonoAtItsRateAndPitch) {
    std::string error;
    const auto pcm = OggDecoder::Decode(AudioFixture("tone_mono.ogg"), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->sampleRate, 44100);
    EXPECT_EQ(pcm->FrameCount(), 22050u);
    const std::vector<float> signal = Channel(*pcm, 0);
    EXPECT_NEAR(ZeroCrossingFrequency(signal, 44100), 440.0, 5.0);
    EXPECT_NEAR(Peak(signal), 0.5f, 0.05f);
}

TEST(OggDecoderTest, DecodesStereoChannelsApart) {
    std::string error;
    const auto pcm = OggDecoder::Decode(AudioFixture("tone_stereo.ogg"), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sampleRate, 22050);
    EXPECT_EQ(pcm->FrameCount(), 5512u);
    EXPECT_NEAR(ZeroCrossingFrequency(Channel(*pcm, 0), 22050), 330.0, 8.0);
    EXPECT_NEAR(ZeroCrossingFrequency(Channel(*pcm, 1), 22050), 495.0, 8.0);
}

struct BadOgg {
    std::string name;
    std::string bytes;
    std::string error;
};

class OggBadStreamTest : public ::testing::TestWithParam<BadOgg> {};

TEST_P(OggBadStreamTest, IsRefusedWithAReason) {
    const BadOgg& c = GetParam();
    std::string error;
    EXPECT_FALSE(OggDecoder::Decode(c.bytes, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

std::string Mono() {
    return AudioFixture("tone_mono.ogg");
}

std::string Flipped(size_t at) {
    std::string bytes = Mono();
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    return bytes;
}

// The second page begins right after the 58-byte first page (27 header + 1 lacing + 30 body).
INSTANTIATE_TEST_SUITE_P(
    Streams, OggBadStreamTest,
    ::testing::Values(BadOgg{"Empty", "", "empty"}, BadOgg{"OnlyCapturePattern", "OggS", "truncated"},
                      BadOgg{"CutInFirstPage", Mono().substr(0, 40), "truncated"},
                      BadOgg{"CutInHeaders", Mono().substr(0, 200), "truncated"},
                      BadOgg{"CutAtPageBoundary", Mono().substr(0, 58), "last page is missing"},
                      BadOgg{"CutNearEnd", Mono().substr(0, Mono().size() - 1), "truncated"},
                      BadOgg{"FlippedIdentification", Flipped(40), "checksum"},
                      BadOgg{"FlippedSetup", Flipped(300), "checksum"},
                      BadOgg{"FlippedAudio", Flipped(Mono().size() - 10), "checksum"},
                      BadOgg{"UnknownVersion", Flipped(4), "version"},
                      BadOgg{"GarbageAfter", Mono() + "trailing", "missing or truncated"},
                      BadOgg{"TwoStreamsChained", Mono() + Mono(), "after its last page"}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace qm::test
