/*
 * Checks the Ogg decoder against two known tones and a set of broken files. Good files are judged
 * by rate, length, pitch and level, then read again as a stream, which must give the same samples
 * as the whole decode. A stream is opened in two steps: Inspect reads the layout from the bytes,
 * and OpenStream takes that layout along with a shared copy of them. Broken files are made from
 * the mono fixture by cutting, flipping one bit or appending, and each must be refused with a
 * fitting message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
    // Over half a second one crossing more or less shifts the result by 1 Hz, so the tolerance
    // allows for five of them.
    EXPECT_NEAR(ZeroCrossingFrequency(signal, 44100), 440.0, 5.0);
    EXPECT_NEAR(Peak(signal), 0.5f, 0.05f);
}

TEST(OggDecoderTest, DecodesStereoChannelsApart) {
    std::string error;
    const auto pcm = OggDecoder::Decode(AudioFixture("tone_stereo.ogg"), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sampleRate, 22050);
    // A quarter second at 22050 Hz is 5512.5 frames, of which 5512 are whole.
    EXPECT_EQ(pcm->FrameCount(), 5512u);
    // The two sides carry different tones, so swapped or mixed channels would miss these values.
    EXPECT_NEAR(ZeroCrossingFrequency(Channel(*pcm, 0), 22050), 330.0, 8.0);
    EXPECT_NEAR(ZeroCrossingFrequency(Channel(*pcm, 1), 22050), 495.0, 8.0);
}

class OggStreamTest : public ::testing::TestWithParam<std::string> {};

// A stream decodes block by block, and after a seek from that frame on, the samples of the whole
// decode; its decoder lives in an arena of the size the headers asked for.
TEST_P(OggStreamTest, ReadsAndSeeksToTheWholeDecodesSamples) {
    const std::string bytes = AudioFixture(GetParam());
    std::string error;
    const auto whole = OggDecoder::Decode(bytes, &error);
    ASSERT_TRUE(whole) << error;
    const auto layout = OggDecoder::Inspect(bytes, &error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->channels, whole->channels);
    EXPECT_EQ(layout->frames, whole->FrameCount());
    EXPECT_LT(layout->arenaBytes, size_t{1} << 20);
    const auto stream = OggDecoder::OpenStream(std::make_shared<const std::string>(bytes), *layout);
    const size_t channels = static_cast<size_t>(whole->channels);
    std::vector<int16_t> read(whole->samples.size());
    size_t at = 0;
    // The request is capped at the frames still missing, so the last read cannot write past the
    // buffer: with 22050 frames and full reads, 22 blocks of 1000 are followed by one of 50.
    while (const size_t got =
               stream->Read(read.data() + at * channels, std::min<size_t>(1000, layout->frames - at))) {
        at += got;
        // Leaves before a read of zero frames would be asked for at the end of the buffer.
        if (at == layout->frames) {
            break;
        }
    }
    EXPECT_EQ(at, layout->frames);
    EXPECT_EQ(read, whole->samples);
    // The stream stands at its end here, so the first two seeks go back and the third goes
    // forward. For 22050 frames they land on 7350, 0 and 22040, the last leaving exactly the ten
    // frames that are read.
    for (const size_t frame : {layout->frames / 3, size_t{0}, layout->frames - 10}) {
        SCOPED_TRACE(frame);
        stream->Seek(frame);
        std::vector<int16_t> part(10 * channels);
        ASSERT_EQ(stream->Read(part.data(), 10), 10u);
        const auto from = whole->samples.begin() + static_cast<std::ptrdiff_t>(frame * channels);
        EXPECT_EQ(part, std::vector<int16_t>(from, from + static_cast<std::ptrdiff_t>(10 * channels)));
    }
}

// Drops the five characters of tone_ and the four of .ogg, so tone_mono.ogg gives the name mono.
INSTANTIATE_TEST_SUITE_P(Fixtures, OggStreamTest, ::testing::Values("tone_mono.ogg", "tone_stereo.ogg"),
                         [](const auto& p) { return p.param.substr(5, p.param.size() - 9); });

struct BadOgg {
    std::string name;
    std::string bytes;
    // A part of the expected message, not the whole text.
    std::string error;
};

class OggBadStreamTest : public ::testing::TestWithParam<BadOgg> {};

TEST_P(OggBadStreamTest, IsRefusedWithAReason) {
    const BadOgg& c = GetParam();
    std::string error;
    EXPECT_FALSE(OggDecoder::Decode(c.bytes, &error));
    // Matching the reason shows which check refused the file. The order of checks matters too: a
    // flipped version byte also spoils the page checksum, yet the version has to be what is
    // reported.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

std::string Mono() {
    return AudioFixture("tone_mono.ogg");
}

std::string Flipped(size_t at) {
    std::string bytes = Mono();
    // Changes a single bit, and the position has to lie within the file. Offset 4 is the version
    // byte right after OggS, and offset 40 lies in the body of the first page.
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
