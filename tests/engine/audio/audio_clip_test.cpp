/*
 * Covers audio clips from their JSON asset to samples: decoded from WAV or Ogg files, or
 * synthesized from layers of waves and notes. The tests write the asset and any sound file it
 * names into the content folder, load it through the asset database and then compare length,
 * channels, samples and held memory. Two parameterized groups cover when a clip is streamed rather
 * than held whole, and which definitions are refused with a logged error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_clip.h"
#include "engine/platform/log.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

using engine::AudioClip;

class AudioClipTest : public EngineFixture {
  protected:
    // The fields argument is a whole JSON object, braces included. The file goes to
    // assets/audio/Click.json, say, but is loaded as audio/Click, without the assets folder or the
    // extension.
    AudioClip* LoadClip(const std::string& name, const std::string& fields) {
        WriteContent("assets/audio/" + name + ".json", R"({"type": "AudioClip", "fields": )" + fields + "}");
        return E().Assets().Load<AudioClip>("audio/" + name);
    }
};

TEST_F(AudioClipTest, LoadsAWavFileFromContent) {
    WavRecipe recipe;
    recipe.channels = 2;
    recipe.sampleRate = 48000;
    // Samples are counted across both channels: 96000 / 2 = 48000 frames, which at 48000 Hz last
    // exactly 1 second.
    recipe.samples.assign(96000, 100);
    WriteContent("audio/click.wav", recipe.Bytes());
    AudioClip* clip = LoadClip("Click", R"({"file": "audio/click.wav"})");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsReady());
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 48000);
    EXPECT_DOUBLE_EQ(clip->Length(), 1.0);
    EXPECT_EQ(clip->Pcm().samples.size(), 96000u);
}

TEST_F(AudioClipTest, LoadsAnOggFileFromContent) {
    WriteContent("audio/tone.ogg", AudioFixture("tone_mono.ogg"));
    AudioClip* clip = LoadClip("Tone", R"({"file": "audio/tone.ogg"})");
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
}

TEST_F(AudioClipTest, AnOggClipAuthoredStreamedKeepsOnlyItsFile) {
    WriteContent("audio/tone.ogg", AudioFixture("tone_stereo.ogg"));
    AudioClip* clip = LoadClip("Tone", R"({"file": "audio/tone.ogg", "loading": "Streamed"})");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsStreamed());
    // Checked before Pcm is called below, since that asks for the clip decoded whole.
    EXPECT_EQ(clip->HeldBytes(), 0u);
    EXPECT_EQ(clip->Channels(), 2);
    const std::unique_ptr<engine::PcmStream> stream = clip->OpenStream();
    ASSERT_NE(stream, nullptr);
    // Read counts in frames while the vector counts samples, so a stereo clip needs two entries
    // for every frame.
    std::vector<int16_t> read(clip->FrameCount() * 2);
    EXPECT_EQ(stream->Read(read.data(), clip->FrameCount()), clip->FrameCount());
    EXPECT_EQ(read, clip->Pcm().samples) << "the same samples as decoded whole";
}

TEST_F(AudioClipTest, SynthesizedClipKnowsItsLengthAndRendersOnFirstUse) {
    AudioClip* clip = LoadClip("Jingle", R"({"channels": 2, "synth": {"layers": [
        {"wave": "Triangle", "sequence": [{"note": "C5"}, {"note": "E5"}, {"note": "G5", "beats": 2}],
         "tempo": 240, "amplitude": 0.4, "envelope": {"attack": 0.01, "release": 0.05}},
        {"wave": "PinkNoise", "duration": 0.2, "amplitude": 0.1, "lowPass": 2000}]}})");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsReady());
    // At tempo 240 a beat lasts 60 / 240 = 0.25 s. The notes take 1 + 1 + 2 = 4 beats, a note
    // without beats counting as one, which makes 1 second; the 0.2 s noise layer is shorter and
    // does not change the length.
    EXPECT_DOUBLE_EQ(clip->Length(), 1.0);
    const engine::PcmData& pcm = clip->Pcm();
    EXPECT_EQ(pcm.channels, 2);
    // The asset gives no sampleRate, so one second at the default rate comes to 44100 frames.
    EXPECT_EQ(pcm.FrameCount(), 44100u);
    // Shows that sound was really rendered; the bound sits below the authored amplitude of 0.4.
    EXPECT_GT(Peak(Channel(pcm, 0)), 0.3f);
}

struct LoadingCase {
    std::string name;
    double seconds;
    std::string loading;
    bool streamed;
};

class AudioClipLoadingTest : public AudioClipTest, public ::testing::WithParamInterface<LoadingCase> {};

// Long synthesized clips (the music) are streamed unless authored otherwise; opening a stream of one
// decodes nothing whole, and its stream is as long as the clip.
TEST_P(AudioClipLoadingTest, StreamsLongClipsUnlessAuthoredOtherwise) {
    const LoadingCase& c = GetParam();
    // A case without a loading mode leaves the field out of the JSON altogether, so the clip has
    // to choose by its length.
    const std::string loading = c.loading.empty() ? "" : R"("loading": ")" + c.loading + R"(", )";
    // The low sample rate keeps even the long clips small: 12 s at 8000 Hz is 96000 frames.
    AudioClip* clip = LoadClip(c.name, "{" + loading + R"("sampleRate": 8000, "synth": {"layers": [
        {"wave": "Sine", "note": "A3", "duration": )" +
                                           std::to_string(c.seconds) + "}]}}");
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->IsReady());
    EXPECT_EQ(clip->IsStreamed(), c.streamed);
    const std::unique_ptr<engine::PcmStream> stream = clip->OpenStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->FrameCount(), clip->FrameCount());
    // Holds for the clips that are not streamed too: their samples are rendered on first use, and
    // neither loading nor opening a stream counts as that.
    EXPECT_EQ(clip->HeldBytes(), 0u);
}

// By default 2 seconds stays whole and 12 seconds streams, so the limit lies between them. The
// last two cases author the opposite of each default and must win over it.
INSTANTIATE_TEST_SUITE_P(Clips, AudioClipLoadingTest,
                         ::testing::Values(LoadingCase{"Effect", 2.0, "", false},
                                           LoadingCase{"Track", 12.0, "", true},
                                           LoadingCase{"TrackHeldWhole", 12.0, "Whole", false},
                                           LoadingCase{"EffectStreamed", 2.0, "Streamed", true}),
                         [](const auto& p) { return p.param.name; });

struct RefusedClip {
    std::string name;
    std::string fields;
    // A part of the expected log message, not the whole of it.
    std::string error;
};

class AudioClipRefusalTest : public AudioClipTest, public ::testing::WithParamInterface<RefusedClip> {};

TEST_P(AudioClipRefusalTest, IsLoggedAndStaysEmpty) {
    const RefusedClip& c = GetParam();
    // Twenty bytes end well inside the 44-byte header of a plain WAV file. Both bad files are
    // written for every case, though only some cases name them.
    WriteContent("audio/bad.wav", WavRecipe{}.Bytes().substr(0, 20));
    WriteContent("audio/text.ogg", "not audio at all");
    AudioClip* clip = LoadClip("Bad", c.fields);
    // A refused clip is still an object, so whoever refers to it gets a silent clip and not null.
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->IsReady());
    EXPECT_EQ(clip->Length(), 0.0);
    EXPECT_TRUE(clip->Pcm().samples.empty());
    // Exactly one error, although the length and the samples have been asked for since loading.
    EXPECT_EQ(Log().Count("audio clip audio/Bad: ", engine::LogLevel::Error), 1u);
    EXPECT_TRUE(Log().Contains(c.error)) << c.error;
}

// The Both case names a broken file as well, yet the single error it logs is about having two
// sources, so the file's own fault goes unreported there. EscapingPath is turned down for leaving
// the content folder, not for a file that cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Clips, AudioClipRefusalTest,
    ::testing::Values(
        RefusedClip{"Nothing", "{}", "needs either a file or synthesis layers"},
        RefusedClip{"Both", R"({"file": "audio/bad.wav", "synth": {"layers": [{}]}})", "not both"},
        RefusedClip{"MissingFile", R"({"file": "audio/none.wav"})", "cannot read"},
        RefusedClip{"EscapingPath", R"({"file": "../secret.wav"})", "refused content path"},
        RefusedClip{"BadWav", R"({"file": "audio/bad.wav"})", "audio/bad.wav: WAV file is truncated"},
        RefusedClip{"NotAudio", R"({"file": "audio/text.ogg"})", "neither a WAV nor an Ogg"},
        RefusedClip{"BadSynthesis", R"({"synth": {"layers": [{"note": "Q9"}]}})", "unknown note"}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace qm::test
