/*
 * Checks that WavDecoder::Decode reads 16-bit PCM WAV bytes and refuses malformed ones with a
 * fitting message. Inputs are built in memory: a WavRecipe describes a file, Bytes() turns it into
 * a string, and a test changes recipe fields or edits that string before decoding. GoodCase rows
 * compare channels, rate and frame count, while BadCase rows look for a fragment of the error
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/wav_decoder.h"
#include "tests/engine/audio/audio_test_support.h"

namespace qm::test {
namespace {

using engine::WavDecoder;

// The size field counts the body alone, not the zero byte that evens out an odd body, as RIFF
// requires. A body of "abc" states 3, but the chunk takes 8 + 3 + 1 = 12 bytes.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id;
    Put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() % 2 != 0) {
        out.push_back('\0');
    }
    return out;
}

TEST(WavDecoderTest, ReadsMonoSamplesExactly) {
    const WavRecipe recipe;
    std::string error;
    const auto pcm = WavDecoder::Decode(recipe.Bytes(), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->sampleRate, 44100);
    EXPECT_EQ(pcm->samples, recipe.samples);
    EXPECT_DOUBLE_EQ(pcm->Seconds(), 6.0 / 44100.0);
}

struct GoodCase {
    std::string name;
    WavRecipe recipe;
    int channels;
    int sampleRate;
    size_t frames;
};

class WavGoodHeaderTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(WavGoodHeaderTest, Decodes) {
    const GoodCase& c = GetParam();
    std::string error;
    const auto pcm = WavDecoder::Decode(c.recipe.Bytes(), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, c.channels);
    EXPECT_EQ(pcm->sampleRate, c.sampleRate);
    EXPECT_EQ(pcm->FrameCount(), c.frames);
}

// Two channels share the six default samples, which gives 6 / 2 = 3 frames.
WavRecipe Stereo() {
    WavRecipe s;
    s.channels = 2;
    s.sampleRate = 22050;
    return s;
}

WavRecipe Extensible() {
    WavRecipe s;
    s.format = 0xFFFE;
    return s;
}

// Both bodies are odd, 3 and 8 + 5 = 13 bytes, so a decoder that skipped only the stated size
// would read a pad byte as the start of the next chunk id.
WavRecipe WithChunks() {
    WavRecipe s;
    s.chunksBeforeFormat = Chunk("JUNK", std::string(3, 'j'));
    s.chunksBeforeData = Chunk("LIST", "INFOISFT" + std::string(5, 'x'));
    return s;
}

INSTANTIATE_TEST_SUITE_P(Headers, WavGoodHeaderTest,
                         ::testing::Values(GoodCase{"Mono", WavRecipe{}, 1, 44100, 6},
                                           GoodCase{"Stereo", Stereo(), 2, 22050, 3},
                                           GoodCase{"OtherChunksAndOddPadding", WithChunks(), 1, 44100, 6}),
                         [](const auto& p) { return p.param.name; });

// The suffix is added after Bytes() has fixed the RIFF size, so the header does not count it.
TEST(WavDecoderTest, BytesAfterTheRiffChunkAreIgnored) {
    const WavRecipe recipe;
    std::string error;
    const auto pcm = WavDecoder::Decode(recipe.Bytes() + "trailing", &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->samples, recipe.samples);
}

TEST(WavDecoderTest, ExtensiblePcmIsRead) {
    WavRecipe recipe = Extensible();
    // The extensible format chunk: cbSize 22, valid bits, channel mask, PCM sub-format identifier.
    std::string fmtBody;
    // The body is 40 bytes: 16 of basic fields, 2 for cbSize and the 22 it announces (2 + 4 + 16).
    // The rates must agree too: one 16-bit channel takes 2 bytes a frame, and 44100 * 2 = 88200.
    Put16(fmtBody, 0xFFFE);
    Put16(fmtBody, 1);
    Put32(fmtBody, 44100);
    Put32(fmtBody, 88200);
    Put16(fmtBody, 2);
    Put16(fmtBody, 16);
    Put16(fmtBody, 22);
    Put16(fmtBody, 16);
    Put32(fmtBody, 4);
    // The explicit length is needed because the bytes contain zeros; the bare literal would give a
    // string of one byte.
    fmtBody += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    // The recipe's own format chunk has to go, as a file with two of them is refused.
    recipe.formatChunk = false;
    recipe.chunksBeforeData = Chunk("fmt ", fmtBody);
    std::string error;
    const auto pcm = WavDecoder::Decode(recipe.Bytes(), &error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->FrameCount(), 6u);
}

struct BadCase {
    std::string name;
    std::string bytes;
    std::string error;  // a part of the message
};

class WavBadHeaderTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(WavBadHeaderTest, IsRefusedWithAReason) {
    const BadCase& c = GetParam();
    std::string error;
    EXPECT_FALSE(WavDecoder::Decode(c.bytes, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

std::string With(void (*edit)(WavRecipe&)) {
    WavRecipe s;
    edit(s);
    return s.Bytes();
}

// The header still states the full size. cut must not exceed the file size, or the unsigned
// subtraction wraps and the whole file comes back.
std::string Truncated(size_t cut) {
    std::string bytes = WavRecipe{}.Bytes();
    return bytes.substr(0, bytes.size() - cut);
}

// Apart from Empty, each row starts from a default recipe and spoils it. Cutting at 30 bytes
// leaves 30 - 12 - 8 = 10 of the 16 format bytes, and that must be reported as truncation.
INSTANTIATE_TEST_SUITE_P(
    Headers, WavBadHeaderTest,
    ::testing::Values(
        BadCase{"Empty", "", "not a RIFF/WAVE"},
        BadCase{"NotRiff", "RIFX" + WavRecipe{}.Bytes().substr(4), "not a RIFF/WAVE"},
        BadCase{"NotWave", WavRecipe{}.Bytes().replace(8, 4, "AVI "), "not a RIFF/WAVE"},
        BadCase{"TruncatedInData", Truncated(3), "truncated"},
        BadCase{"TruncatedInHeader", WavRecipe{}.Bytes().substr(0, 30), "truncated"},
        BadCase{"HugeRiffSize", With([](WavRecipe& s) { s.riffSize = 0xFFFFFFF0; }), "truncated"},
        BadCase{"DataPastEnd", With([](WavRecipe& s) { s.dataSize = 0x7FFFFFFF; }), "runs past the end"},
        BadCase{"Float", With([](WavRecipe& s) {
                    s.format = 3;
                    s.bits = 32;
                }),
                "not PCM"},
        BadCase{"EightBit", With([](WavRecipe& s) { s.bits = 8; }), "only 16-bit"},
        BadCase{"ZeroChannels", With([](WavRecipe& s) { s.channels = 0; }), "channels"},
        BadCase{"SixChannels", With([](WavRecipe& s) {
                    s.channels = 6;
                    // Twelve samples make two whole frames of six, so the channel count is the
                    // only thing left to object to.
                    s.samples.resize(12);
                }),
                "channels"},
        BadCase{"ZeroRate", With([](WavRecipe& s) { s.sampleRate = 0; }), "out of range"},
        BadCase{"AbsurdRate", With([](WavRecipe& s) { s.sampleRate = 4000000000u; }), "out of range"},
        BadCase{"WrongBlockAlign", With([](WavRecipe& s) { s.blockAlign = 3; }), "block alignment"},
        BadCase{"WrongByteRate", With([](WavRecipe& s) { s.byteRate = 1; }), "byte rate"},
        BadCase{"NoFormat", With([](WavRecipe& s) { s.formatChunk = false; }), "before the format"},
        BadCase{"NoData", With([](WavRecipe& s) { s.dataChunk = false; }), "no data chunk"},
        BadCase{"EmptyData", With([](WavRecipe& s) { s.samples.clear(); }), "whole number"},
        BadCase{"PartialFrame", With([](WavRecipe& s) {
                    s.channels = 2;
                    s.samples.resize(5);
                }),
                "whole number"},
        BadCase{"ShortFormat", With([](WavRecipe& s) {
                    s.formatChunk = false;
                    s.chunksBeforeData = Chunk("fmt ", "abc");
                }),
                "needs at least 16"},
        BadCase{"TwoFormats", With([](WavRecipe& s) { s.chunksBeforeData = s.Bytes().substr(12, 24); }),
                "two format chunks"},
        BadCase{"ExtensibleNotPcm", With([](WavRecipe& s) { s.format = 0xFFFE; }),
                "extensible format is not PCM"}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace qm::test
