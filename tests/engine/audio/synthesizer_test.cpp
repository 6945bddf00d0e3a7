/*
 * Builds sound descriptions in code, has the synthesizer check and render them, and measures the
 * samples for pitch, peak and length. Descriptions are put together from small helpers, and
 * rendering goes through a check first, so a refused description is reported with its reason.
 * Further tests read the same sound as a stream, in uneven blocks and after seeks, and demand
 * exactly the samples of the whole render. The rest feed in bad descriptions, formats and note
 * names and expect a refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/note_name.h"
#include "engine/audio/synthesizer.h"
#include "tests/engine/audio/audio_test_support.h"

namespace qm::test {
namespace {

using engine::NoteName;
using engine::SynthDescription;
using engine::Synthesizer;
using engine::SynthLayer;
using engine::SynthNote;
using engine::SynthWave;

// One steady tone with the remaining settings at their defaults. A frequency of 0 is passed for
// noise, and for layers that name a note afterwards.
SynthLayer Tone(SynthWave wave, float frequency, float duration, float amplitude = 0.5f) {
    SynthLayer layer;
    layer.wave = wave;
    layer.frequency = frequency;
    layer.duration = duration;
    layer.amplitude = amplitude;
    return layer;
}

SynthDescription Of(std::vector<SynthLayer> layers) {
    SynthDescription d;
    d.layers = std::move(layers);
    return d;
}

// Checks before rendering so that a refusal shows its reason. The expectation is not fatal, so
// rendering is still attempted after a failed check.
engine::PcmData Render(const SynthDescription& d, int channels = 1, int rate = 44100) {
    std::string error;
    EXPECT_TRUE(Synthesizer::Check(d, rate, channels, &error)) << error;
    return Synthesizer::Render(d, rate, channels);
}

struct WaveCase {
    std::string name;
    SynthWave wave;
    float frequency;
};

class SynthWaveTest : public ::testing::TestWithParam<WaveCase> {};

// The tone lasts one second, so 44100 frames are due and the crossings counted span hundreds of
// cycles for most waves, at least 110 for the saw. The frequency may be off by 1%.
TEST_P(SynthWaveTest, HasItsFrequencyAndPeak) {
    const WaveCase& c = GetParam();
    const engine::PcmData pcm = Render(Of({Tone(c.wave, c.frequency, 1.0f, 0.5f)}));
    ASSERT_EQ(pcm.FrameCount(), 44100u);
    const std::vector<float> signal = Channel(pcm, 0);
    EXPECT_NEAR(ZeroCrossingFrequency(signal, 44100), c.frequency, c.frequency * 0.01);
    // Band-limited edges overshoot a little; the level stays where it was asked.
    EXPECT_NEAR(Peak(signal), 0.5f, 0.06f);
}

INSTANTIATE_TEST_SUITE_P(Waves, SynthWaveTest,
                         ::testing::Values(WaveCase{"Sine440", SynthWave::Sine, 440.0f},
                                           WaveCase{"Sine1000", SynthWave::Sine, 1000.0f},
                                           WaveCase{"Square220", SynthWave::Square, 220.0f},
                                           WaveCase{"Triangle330", SynthWave::Triangle, 330.0f},
                                           WaveCase{"Saw110", SynthWave::Saw, 110.0f}),
                         [](const auto& p) { return p.param.name; });

// Each name takes one beat of the tempo, and the whole list is played repeat times. Amplitude and
// wave are left at the layer's defaults.
SynthLayer Sequence(const std::vector<std::string>& notes, float tempo, int repeat = 1) {
    SynthLayer layer;
    for (const std::string& n : notes) {
        layer.sequence.push_back(SynthNote{n, 0.0f, 1.0f, 1.0f});
    }
    layer.tempo = tempo;
    layer.repeat = repeat;
    return layer;
}

// seconds is the exact length expected, both from the check and, rounded to whole frames, from the
// render.
struct LengthCase {
    std::string name;
    SynthDescription description;
    double seconds;
};

class SynthLengthTest : public ::testing::TestWithParam<LengthCase> {};

// The length is worked out twice and must agree: Check gives it in seconds without rendering, and
// Render gives it in frames. For 0.75 s that is 33075 frames.
TEST_P(SynthLengthTest, LastsAsDescribed) {
    const LengthCase& c = GetParam();
    std::string error;
    const auto seconds = Synthesizer::Check(c.description, 44100, 1, &error);
    ASSERT_TRUE(seconds) << error;
    EXPECT_DOUBLE_EQ(*seconds, c.seconds);
    EXPECT_EQ(Synthesizer::Render(c.description, 44100, 1).FrameCount(),
              static_cast<size_t>(std::llround(c.seconds * 44100)));
}

// The second layer starts at 0.5 s and lasts 0.25 s, so the sound ends at 0.75 s, after the first
// layer is over.
SynthDescription Delayed() {
    SynthLayer late = Tone(SynthWave::Sine, 440.0f, 0.25f);
    late.start = 0.5f;
    return Of({Tone(SynthWave::Sine, 220.0f, 0.5f), late});
}

// The description's own duration wins over its layer's: two seconds are cut to 0.75.
SynthDescription Cut() {
    SynthDescription d = Of({Tone(SynthWave::Sine, 220.0f, 2.0f)});
    d.duration = 0.75f;
    return d;
}

// Sequence lengths are beats times 60 / tempo: four beats at 120 make 4 * 0.5 = 2 s, and two at
// 240, played three times, make 2 * 0.25 * 3 = 1.5 s. The rest counts as a full beat.
INSTANTIATE_TEST_SUITE_P(
    Lengths, SynthLengthTest,
    ::testing::Values(LengthCase{"Tone", Of({Tone(SynthWave::Sine, 440.0f, 0.5f)}), 0.5},
                      LengthCase{"LayersEndWithTheLast", Delayed(), 0.75},
                      LengthCase{"DurationCuts", Cut(), 0.75},
                      LengthCase{"FourBeatsAt120", Of({Sequence({"C4", "E4", "G4", "C5"}, 120.0f)}), 2.0},
                      LengthCase{"RepeatedAt240", Of({Sequence({"C4", "rest"}, 240.0f, 3)}), 1.5}),
    [](const auto& p) { return p.param.name; });

TEST(SynthesizerTest, SequencePlaysEachNoteInItsStep) {
    // A4 then A5, half a second each: each half has its own pitch.
    const engine::PcmData pcm = Render(Of({Sequence({"A4", "A5"}, 120.0f)}));
    const std::vector<float> signal = Channel(pcm, 0);
    // A beat at 120 lasts half a second, so the second note begins at frame 22050.
    const std::vector<float> first(signal.begin(), signal.begin() + 22050);
    const std::vector<float> second(signal.begin() + 22050, signal.end());
    EXPECT_NEAR(ZeroCrossingFrequency(first, 44100), 440.0, 6.0);
    EXPECT_NEAR(ZeroCrossingFrequency(second, 44100), 880.0, 10.0);
}

TEST(SynthesizerTest, RestsAreSilent) {
    const engine::PcmData pcm = Render(Of({Sequence({"rest", "C5"}, 120.0f)}));
    const std::vector<float> signal = Channel(pcm, 0);
    // Exactly zero, not merely quiet: neither a rest nor the note after it may leave anything in
    // this half.
    EXPECT_EQ(Peak({signal.begin(), signal.begin() + 22050}), 0.0f);
    EXPECT_GT(Peak({signal.begin() + 22050, signal.end()}), 0.4f);
}

TEST(SynthesizerTest, ChordSharesTheLayerAmplitude) {
    // The note names replace the frequency, which is left at 0. Three notes at 0.6 each could add
    // up to 1.8, so the upper bound shows that they divide the amplitude among them.
    SynthLayer chord = Tone(SynthWave::Sine, 0.0f, 1.0f, 0.6f);
    chord.note = "C4+E4+G4";
    const std::vector<float> signal = Channel(Render(Of({chord})), 0);
    EXPECT_LE(Peak(signal), 0.61f);
    EXPECT_GT(Peak(signal), 0.4f);
}

TEST(SynthesizerTest, EnvelopeRisesAndEndsInSilence) {
    SynthLayer layer = Tone(SynthWave::Sine, 440.0f, 1.0f, 1.0f);
    // Attack 0.1 s, decay 0.1 s, sustain level 0.5, release 0.2 s. In a one second layer the level
    // is therefore steady from 0.2 s to 0.8 s, and the window measured for it stays inside that.
    layer.envelope = {0.1f, 0.1f, 0.5f, 0.2f};
    const std::vector<float> signal = Channel(Render(Of({layer})), 0);
    const auto peakIn = [&](double from, double to) {
        return Peak({signal.begin() + static_cast<long>(from * 44100),
                     signal.begin() + static_cast<long>(to * 44100)});
    };
    // A straight rise reaches 0.02 / 0.1 = 0.2 by the end of this window, under the bound.
    EXPECT_LT(peakIn(0.0, 0.02), 0.25f);           // attacking
    EXPECT_NEAR(peakIn(0.09, 0.11), 1.0f, 0.05f);  // top of the attack
    EXPECT_NEAR(peakIn(0.3, 0.7), 0.5f, 0.02f);    // sustain
    // The release runs inside the layer's duration, not after it. With 0.01 s of its 0.2 s left,
    // the level is about 0.5 * 0.05 = 0.025.
    EXPECT_LT(peakIn(0.99, 1.0), 0.03f);           // released
}

TEST(SynthesizerTest, PanPlacesAStereoLayer) {
    SynthLayer left = Tone(SynthWave::Sine, 440.0f, 0.5f);
    left.pan = -1.0f;
    const engine::PcmData pcm = Render(Of({left}), 2);
    ASSERT_EQ(pcm.channels, 2);
    // A hard pan keeps the full amplitude on its own side and leaves the other at exactly zero.
    EXPECT_NEAR(Peak(Channel(pcm, 0)), 0.5f, 0.01f);
    EXPECT_EQ(Peak(Channel(pcm, 1)), 0.0f);
}

TEST(SynthesizerTest, NoiseIsDeterministicPinkIsDarkerAndLowPassDarkensIt) {
    SynthLayer white = Tone(SynthWave::WhiteNoise, 0.0f, 1.0f, 0.5f);
    SynthLayer pink = white;
    pink.wave = SynthWave::PinkNoise;
    SynthLayer filtered = white;
    filtered.lowPass = 500.0f;
    const std::vector<float> w = Channel(Render(Of({white})), 0);
    // Compares sample for sample: the same description must give the same noise on every render.
    // The last check changes the seed and must get other samples.
    EXPECT_EQ(w, Channel(Render(Of({white})), 0));
    const double whiteRate = ZeroCrossingFrequency(w, 44100);
    // Noise has no pitch, so the crossing rate stands in for brightness. Samples independent of
    // each other change sign about every second one, which reads as some 11 kHz at this rate;
    // darker noise crosses less often.
    EXPECT_GT(whiteRate, 8000.0);
    EXPECT_LT(ZeroCrossingFrequency(Channel(Render(Of({pink})), 0), 44100), whiteRate / 2.0);
    EXPECT_LT(ZeroCrossingFrequency(Channel(Render(Of({filtered})), 0), 44100), 800.0);
    SynthLayer reseeded = white;
    reseeded.seed = 7;
    EXPECT_NE(w, Channel(Render(Of({reseeded})), 0));
}

TEST(SynthesizerTest, ClipLowPassRemovesHighTones) {
    SynthDescription d = Of({Tone(SynthWave::Sine, 8000.0f, 0.5f)});
    const float open = Peak(Channel(Render(d), 0));
    d.lowPass = 1000.0f;
    // The tone is three octaves above the cutoff. A simple one-pole filter would still let about
    // an eighth through, so the 5% bound asks for a steeper one.
    EXPECT_LT(Peak(Channel(Render(d), 0)), open * 0.05f);
}

TEST(SynthesizerTest, NormalizeSetsThePeakAndGainScales) {
    SynthDescription d = Of({Tone(SynthWave::Sine, 440.0f, 0.5f, 0.2f)});
    d.normalize = 0.9f;
    // The layer's amplitude is 0.2, so normalizing has to raise the peak and not merely limit it.
    EXPECT_NEAR(Peak(Channel(Render(d), 0)), 0.9f, 0.002f);
    // Zero turns normalizing off, leaving the gain to act alone: 0.2 * 2 = 0.4.
    d.normalize = 0.0f;
    d.gain = 2.0f;
    EXPECT_NEAR(Peak(Channel(Render(d), 0)), 0.4f, 0.002f);
}

TEST(SynthesizerTest, PitchBendGlidesUp) {
    SynthLayer layer = Tone(SynthWave::Sine, 440.0f, 1.0f);
    // Twelve semitones over one second glide from 440 to 880 Hz. A tenth of a second at each end
    // gives an average near its middle: 440 * 2^0.05 is about 455, and 440 * 2^0.95 about 850.
    layer.pitchBend = 12.0f;
    const std::vector<float> signal = Channel(Render(Of({layer})), 0);
    const double start = ZeroCrossingFrequency({signal.begin(), signal.begin() + 4410}, 44100);
    const double end = ZeroCrossingFrequency({signal.end() - 4410, signal.end()}, 44100);
    EXPECT_NEAR(start, 455.0, 25.0);
    EXPECT_NEAR(end, 850.0, 50.0);
}

// Every kind of state a stream carries from block to block: chords and glides (phases), noise
// (its generator), layer and clip filters, the normalizing scale, notes across block edges.
SynthDescription Busy() {
    // Eight beats at 100 make 4.8 s, the longest layer, so the whole sound has 211680 frames. The
    // others end earlier, at 4 s and 2.9 s, which also takes a stream past the points where layers
    // drop out.
    SynthLayer chords = Sequence({"C4+E4+G4", "A3+C4+E4", "rest", "F3+A3+C4"}, 100.0f, 2);
    chords.wave = SynthWave::Saw;
    chords.vibratoRate = 5.0f;
    chords.vibratoDepth = 0.3f;
    chords.lowPass = 2500.0f;
    chords.envelope = {0.05f, 0.1f, 0.6f, 0.2f};
    chords.pan = -0.5f;
    SynthLayer hiss = Sequence({"C4", "rest", "C4"}, 90.0f, 2);
    hiss.wave = SynthWave::PinkNoise;
    hiss.highPass = 300.0f;
    hiss.amplitude = 0.2f;
    hiss.pan = 0.7f;
    SynthLayer glide = Tone(SynthWave::Square, 220.0f, 2.5f, 0.3f);
    glide.start = 0.4f;
    glide.pitchBend = 7.0f;
    SynthDescription d = Of({chords, hiss, glide});
    d.lowPass = 9000.0f;
    d.normalize = 0.8f;
    return d;
}

TEST(SynthStreamTest, ReadInAnyBlocksItHasTheWholeRendersSamples) {
    const SynthDescription d = Busy();
    const engine::PcmData whole = Render(d, 2);
    ASSERT_GT(whole.FrameCount(), 3u * 44100u);
    // The score is prepared from the same description, rate and channels as the whole render; with
    // another value in any of them the samples could not match.
    const auto stream = Synthesizer::OpenStream(Synthesizer::Score(d, 44100, 2));
    ASSERT_EQ(stream->FrameCount(), whole.FrameCount());
    std::vector<int16_t> read(whole.samples.size() + 64, 0);
    // Sizes from a single frame to nearly a second put block edges at many places within notes. If
    // each read is filled, the last one asks for 40000 frames when 12535 are left, so the stream
    // must also cut a read short at its end.
    const size_t steps[] = {1, 777, 2048, 5000, 3, 40000};
    size_t at = 0;
    for (size_t i = 0; at < whole.FrameCount(); ++i) {
        // Reads are counted in frames but the buffer in samples, so the stereo offset is at * 2.
        const size_t got = stream->Read(read.data() + at * 2, steps[i % std::size(steps)]);
        // Without this stop, a stream that ended early would keep the loop running forever, since
        // at would no longer grow.
        ASSERT_GT(got, 0u) << "ended early at frame " << at;
        at += got;
    }
    EXPECT_EQ(at, whole.FrameCount());
    EXPECT_EQ(stream->Read(read.data(), 10), 0u) << "nothing past the end";
    // Removes the 64 spare samples so that the comparison covers the sound alone.
    read.resize(whole.samples.size());
    EXPECT_EQ(read, whole.samples);
}

TEST(SynthStreamTest, SeeksToTheSamplesOfThatFrame) {
    const SynthDescription d = Busy();
    const engine::PcmData whole = Render(d, 2);
    // The one stream is reused for every seek, so each target is reached from wherever the last
    // read ended, backwards as well as forwards.
    const auto stream = Synthesizer::OpenStream(Synthesizer::Score(d, 44100, 2));
    const size_t end = whole.FrameCount();
    // Mid-note, either side of the points the score keeps (every 43 008 frames at 44.1 kHz), back
    // to the start, near and at the end.
    for (const size_t frame : {size_t{30000}, size_t{43008}, size_t{43007}, size_t{100001}, size_t{1},
                               size_t{0}, end - 5, end, end + 100}) {
        SCOPED_TRACE(frame);
        stream->Seek(frame);
        EXPECT_EQ(stream->Position(), std::min(frame, end));
        std::vector<int16_t> read(6000, 0);
        const size_t got = stream->Read(read.data(), 3000);
        // A seek past the end stops at the end. From end - 5 just 5 frames come back, and from end
        // or end + 100 none, so the comparison below is then between two empty lists.
        const size_t expected = std::min<size_t>(3000, end - std::min(frame, end));
        ASSERT_EQ(got, expected);
        read.resize(got * 2);
        const auto from = whole.samples.begin() + static_cast<std::ptrdiff_t>(std::min(frame, end) * 2);
        EXPECT_EQ(read, std::vector<int16_t>(from, from + static_cast<std::ptrdiff_t>(got * 2)));
    }
}

// error is a piece of text the reason must contain, not the whole message.
struct BadDescription {
    std::string name;
    SynthDescription description;
    std::string error;
};

class SynthRefusalTest : public ::testing::TestWithParam<BadDescription> {};

TEST_P(SynthRefusalTest, IsRefusedWithAReason) {
    const BadDescription& c = GetParam();
    std::string error;
    EXPECT_FALSE(Synthesizer::Check(c.description, 44100, 1, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

// Starts from a plain one second tone and changes it through edit, so a refusal can be put down to
// that change. The lambdas passed in capture nothing, which lets them convert to a function
// pointer.
SynthDescription Edited(void (*edit)(SynthLayer&)) {
    SynthLayer layer = Tone(SynthWave::Sine, 440.0f, 1.0f);
    edit(layer);
    return Of({layer});
}

// The duration of the description is out of range here; its layer is an ordinary one second tone.
SynthDescription TooLong() {
    SynthDescription d = Of({Tone(SynthWave::Sine, 440.0f, 1.0f)});
    d.duration = 3600.0f;
    return d;
}

// At 44.1 kHz the highest frequency that can be rendered is 22050 Hz, the limit behind the rows on
// frequency, bend and filter.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, SynthRefusalTest,
    ::testing::Values(
        BadDescription{"NoLayers", SynthDescription{}, "layers"},
        BadDescription{"UnknownNote", Edited([](SynthLayer& l) { l.note = "H4"; }),
                       "layer 0: unknown note \"H4\""},
        BadDescription{"AboveNyquist", Edited([](SynthLayer& l) { l.frequency = 30000.0f; }), "outside"},
        BadDescription{"BendPastNyquist", Edited([](SynthLayer& l) {
                           // The starting pitch is within the limit, but an octave up it ends at
                           // 30000 Hz, so the check has to look at both ends of a bend.
                           l.frequency = 15000.0f;
                           l.pitchBend = 12.0f;
                       }),
                       "outside"},
        BadDescription{"NoPitch", Edited([](SynthLayer& l) { l.frequency = 0.0f; }), "needs a frequency"},
        BadDescription{"ZeroDuration", Edited([](SynthLayer& l) { l.duration = 0.0f; }), "duration"},
        BadDescription{"LoudAmplitude", Edited([](SynthLayer& l) { l.amplitude = 4.0f; }), "amplitude"},
        BadDescription{"NotANumber", Edited([](SynthLayer& l) { l.pan = std::nanf(""); }), "finite"},
        BadDescription{"ZeroTempo", Edited([](SynthLayer& l) {
                           l.sequence = {SynthNote{"A4"}};
                           l.tempo = 0.0f;
                       }),
                       "tempo"},
        BadDescription{"BadSustain", Edited([](SynthLayer& l) { l.envelope.sustain = 2.0f; }), "sustain"},
        BadDescription{"FilterPastNyquist", Edited([](SynthLayer& l) { l.lowPass = 40000.0f; }), "filter"},
        BadDescription{"TooManySteps", Edited([](SynthLayer& l) {
                           // One note is enough: the repeats count as steps, so this asks for a
                           // million.
                           l.sequence = {SynthNote{"A4"}};
                           l.repeat = 1000000;
                       }),
                       "at most"},
        BadDescription{"TooLong", TooLong(), "out of range"}),
    [](const auto& p) { return p.param.name; });

// The last call passes the same description at another rate and in stereo, which shows that the
// refusals come from the format.
TEST(SynthesizerTest, RefusesOddFormats) {
    const SynthDescription d = Of({Tone(SynthWave::Sine, 440.0f, 1.0f)});
    std::string error;
    EXPECT_FALSE(Synthesizer::Check(d, 44100, 3, &error));
    EXPECT_FALSE(Synthesizer::Check(d, 100, 1, &error));
    EXPECT_TRUE(Synthesizer::Check(d, 22050, 2, &error));
}

TEST(NoteNameTest, NamesMapToEqualTemperament) {
    EXPECT_FLOAT_EQ(*NoteName::Frequency("A4"), 440.0f);
    EXPECT_FLOAT_EQ(*NoteName::Frequency("A5"), 880.0f);
    // Nine semitones below A4: 440 * 2^(-9 / 12) is 261.626. C-1 lies five octaves lower, at a
    // 32nd of that, and shows that a negative octave is read.
    EXPECT_NEAR(*NoteName::Frequency("C4"), 261.626f, 0.001f);
    EXPECT_FLOAT_EQ(*NoteName::Frequency("A#4"), *NoteName::Frequency("Bb4"));
    EXPECT_NEAR(*NoteName::Frequency("C-1"), 8.176f, 0.001f);
    // A name needs a capital letter from A to G, an octave of one digit and nothing after it, so
    // lower case, C10 and a trailing space are refused.
    for (const char* bad : {"", "A", "H4", "a4", "C10", "C#", "Cx4", "C4 "}) {
        EXPECT_FALSE(NoteName::Frequency(bad)) << bad;
    }
    EXPECT_EQ(NoteName::Chord("C4+E4+G4")->size(), 3u);
    // A rest is a valid chord with no notes in it, which differs from the failure returned for a
    // name that cannot be read, such as one ending in a plus sign.
    EXPECT_TRUE(NoteName::Chord("rest")->empty());
    EXPECT_FALSE(NoteName::Chord("C4+"));
}

}  // namespace
}  // namespace qm::test
