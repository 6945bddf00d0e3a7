/*
 * Plays generated clips through the engine's audio system and measures what comes out: loudness,
 * pitch, left-right balance and the reported playback time. Most tests put a loopback device into
 * the scene's audio system, step the engine some frames and examine the stereo samples those steps
 * made. Others repeat the same steps on the null backend, and both must agree on a source's time
 * and on when it stops. The last tests boot an engine that is not simulated, to check when the
 * device opens and how a stream fares in real time. One engine step is a sixtieth of a second, or
 * 735 sound frames at 44.1 kHz.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/openal/open_al_backend.h"
#include "tests/engine/audio/audio_scene_fixture.h"

namespace qm::test {
namespace {

using engine::AudioSource;
using engine::OpenAlBackend;

// Renders real samples through OpenAL Soft's loopback device: no sound card is needed.
class OpenAlLoopbackTest : public AudioSceneTest {
  protected:
    // The driver variable is set first, before any backend exists to read it. The zero passed to
    // setenv keeps a value that is already in the environment, so a run can still choose another
    // driver from outside.
    void SetUp() override {
        // No output device is opened; this only keeps OpenAL from probing for one.
        setenv("ALSOFT_DRIVERS", "null", 0);
        AudioSceneTest::SetUp();
        UseLoopback();
    }
    // Hands the audio system a fresh loopback backend. The system becomes its owner; loopback is a
    // plain pointer, taken before the move empties the local one, and it must be renewed whenever
    // the backend is replaced.
    void UseLoopback() {
        auto backend = OpenAlBackend::OpenLoopback(Log(), OpenAlBackend::Options{44100, true});
        // A fatal assertion leaves just this function, so the caller carries on with loopback
        // unchanged.
        ASSERT_NE(backend, nullptr);
        loopback = backend.get();
        system->UseBackend(std::move(backend));
    }
    // The loopback device, or the null backend (no loopback) to compare it with.
    void UseBackendOf(bool openAl) {
        if (openAl) {
            UseLoopback();
        } else {
            system->UseBackend(std::make_unique<engine::NullAudioBackend>());
            // Null means there is no sound to capture. Render dereferences this pointer, so it
            // must not be called until UseLoopback has set it again.
            loopback = nullptr;
        }
    }
    // Runs `frames` frames and returns the interleaved stereo sound they made.
    std::vector<float> Render(int frames) {
        // Drops what was captured earlier, so the result holds the sound of these frames alone.
        // Tests use the same effect to let a change settle: they call Render(2) and ignore its 2 *
        // 735 * 2 = 2940 samples.
        loopback->TakeCaptured();
        Frames(frames);
        return loopback->TakeCaptured();
    }
    // The clip loops, so the tone cannot run out during a test and a later silence must come from
    // what the test did. The source is returned before it plays, leaving the caller free to set it
    // up first.
    AudioSource& Tone(float frequency = 440.0f) {
        AudioSource& source = Source(&Clip(2.0, frequency));
        source.SetLoop(true);
        return source;
    }

    OpenAlBackend* loopback = nullptr;
};

TEST_F(OpenAlLoopbackTest, PlayingIsHeardAGroupAtMinus80IsSilentAndStoppedIsSilent) {
    engine::AudioMixerGroup music;
    AudioSource& source = Tone();
    source.SetOutputAudioMixerGroup(&music);
    source.Play();
    const std::vector<float> playing = Render(30);
    ASSERT_EQ(playing.size(), 30u * 735u * 2u) << "half a second at 44.1 kHz";
    const double heard = Rms(playing);
    RecordProperty("rms_playing", std::to_string(heard));
    EXPECT_GT(heard, 0.1);
    EXPECT_NEAR(ZeroCrossingFrequency(Channel(playing, 0), 44100), 440.0, 5.0);

    // Taken as a plain gain, -80 dB is 0.0001, and a tone above 0.1 would still leave more than
    // the 1e-5 allowed below. The group therefore has to cut the sound altogether at this level.
    music.SetVolumeDb(-80.0f);
    // A new gain reaches the device at the next audio step and the device ramps to it over one step.
    Render(2);
    const double muted = Rms(Render(30));
    RecordProperty("rms_group_minus_80", std::to_string(muted));
    EXPECT_LT(muted, 1e-5);

    // 10^(-6.0206 / 20) is 0.5. Raising the group again also shows that the source went on playing
    // while it was muted.
    music.SetVolumeDb(-6.0206f);
    Render(2);
    EXPECT_NEAR(Rms(Render(30)), heard / 2.0, heard * 0.05) << "-6 dB halves the amplitude";

    source.Stop();
    Render(2);
    const double stopped = Rms(Render(30));
    RecordProperty("rms_stopped", std::to_string(stopped));
    EXPECT_LT(stopped, 1e-5);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(OpenAlLoopbackTest, DeactivatingTheObjectSilencesIt) {
    AudioSource& source = Tone();
    source.Play();
    EXPECT_GT(Rms(Render(10)), 0.1);
    // Stop is not called here: the inactive owner alone has to silence the source.
    source.Owner().SetActive(false);
    Render(2);
    EXPECT_LT(Rms(Render(20)), 1e-5);
}

TEST_F(OpenAlLoopbackTest, FlatSourcesPanAndPositionedOnesFollowTheListener) {
    AudioSource& flat = Tone();
    flat.SetPanStereo(-1.0f);
    flat.Play();
    std::vector<float> sound = Render(20);
    EXPECT_GT(Rms(Channel(sound, 0)), 10.0 * Rms(Channel(sound, 1))) << "panned hard left";
    // Left playing, this tone would mix with the positioned one and spoil the balance measured
    // below.
    flat.Stop();

    engine::SceneObject& camera = scene->CreateObject("Camera");
    camera.Attach<engine::AudioListener>();
    AudioSource& positioned = Tone();
    positioned.SetSpatialBlend(1.0f);
    positioned.SetMinDistance(1.0f);
    positioned.Owner().GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    positioned.Play();
    Render(3);
    sound = Render(20);
    EXPECT_GT(Rms(Channel(sound, 1)), 2.0 * Rms(Channel(sound, 0))) << "at the listener's right";
    // The source stays at x = 5, so with the camera at x = 10 it lies 5 to the left and the louder
    // channel has to swap. Moving the listener instead of the source shows that its position is
    // read again after playback began.
    camera.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    Render(3);
    sound = Render(20);
    EXPECT_GT(Rms(Channel(sound, 0)), 2.0 * Rms(Channel(sound, 1))) << "the listener moved past it";
}

TEST_F(OpenAlLoopbackTest, DistanceModelsAttenuate) {
    scene->CreateObject("Camera").Attach<engine::AudioListener>();
    AudioSource& source = Tone();
    source.SetSpatialBlend(1.0f);
    source.SetMinDistance(1.0f);
    source.SetMaxDistance(20.0f);
    source.Owner().GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
    source.Play();
    Render(3);
    // The source is at distance 1, equal to its minimum, so nothing is attenuated yet. The later
    // levels are divided by this one.
    const double near = Rms(Render(20));
    source.Owner().GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    Render(3);
    const double far = Rms(Render(20));
    // At distance 10 with a minimum of 1 the level is 1 / 10. No rolloff mode has been set so far,
    // so this also pins the logarithmic one as the default.
    EXPECT_NEAR(far / near, 0.1, 0.02) << "logarithmic: minimum / distance";
    source.SetRolloffMode(engine::AudioRolloffMode::Linear);
    Render(3);
    // Linear falls from full at the minimum, 1, to nothing at the maximum, 20. At 10 that leaves 1
    // - (10 - 1) / (20 - 1) = 0.526 of the near level.
    EXPECT_NEAR(Rms(Render(20)) / near, 1.0 - 9.0 / 19.0, 0.05);
    source.Owner().GetTransform().SetPosition({0.0f, 0.0f, 25.0f});
    Render(3);
    EXPECT_LT(Rms(Render(20)), 1e-5) << "linear: silent beyond the maximum";
}

TEST_F(OpenAlLoopbackTest, ApproachingSourceSoundsHigherByItsDopplerLevel) {
    scene->CreateObject("Camera").Attach<engine::AudioListener>();
    // Moves a new tone from 40 m to 20.5 m in 40 steps and returns the pitch heard. Half a metre a
    // step at 60 steps a second makes the 30 m/s.
    const auto approach = [&](float dopplerLevel) {
        AudioSource& source = Tone();
        source.SetSpatialBlend(1.0f);
        source.SetMaxDistance(1000.0f);
        source.SetDopplerLevel(dopplerLevel);
        source.Play();
        std::vector<float> left;
        for (int frame = 0; frame < 40; ++frame) {
            // 30 m/s toward the listener.
            source.Owner().GetTransform().SetPosition({0.0f, 0.0f, 40.0f - 0.5f * static_cast<float>(frame)});
            const std::vector<float> sound = Render(1);
            // The first five steps are left out, since a speed needs an earlier position to be
            // worked out from and the pitch may not have settled. The other 35 are joined without
            // gaps, giving 25725 frames in which to count crossings.
            if (frame >= 5) {
                const std::vector<float> channel = Channel(sound, 0);
                left.insert(left.end(), channel.begin(), channel.end());
            }
        }
        // Silences this source so that the next call hears its own tone alone.
        source.Owner().SetActive(false);
        return ZeroCrossingFrequency(left, 44100);
    };
    const double still = approach(0.0f);
    const double shifted = approach(1.0f);
    EXPECT_NEAR(still, 440.0, 5.0);
    // With sound at 343.3 m/s this is 440 * 343.3 / 313.3, about 482 Hz. That is 42 Hz above the
    // unshifted tone, so the tolerance of 8 cannot confuse the two.
    EXPECT_NEAR(shifted, 440.0 * 343.3 / (343.3 - 30.0), 8.0);
}

// One way to play a one second clip. stopsOnFrame counts from the start of the pass, not from
// Play, and 0 means the source must not stop at all. startFrame has to stay below 15, where the
// test takes its first reading.
struct ParityCase {
    std::string name;
    float pitch;
    bool loop;
    int startFrame;
    int stopsOnFrame;
    bool streamed = false;
};

class BackendParityTest : public OpenAlLoopbackTest, public ::testing::WithParamInterface<ParityCase> {};

TEST_P(BackendParityTest, LoopbackKeepsTheNullBackendsTime) {
    const ParityCase& c = GetParam();
    for (const bool openAl : {false, true}) {
        SCOPED_TRACE(openAl ? "loopback" : "null");
        UseBackendOf(openAl);
        // The engine's frame count runs on from the first backend's pass into the second's, so the
        // stop is measured from here.
        const int origin = static_cast<int>(E().GetTime().FrameCount());
        engine::AudioClip& clip = Clip(1.0);
        clip.loading = c.streamed ? engine::AudioClipLoading::Streamed : engine::AudioClipLoading::Whole;
        AudioSource& source = Source(&clip);
        source.SetPitch(c.pitch);
        source.SetLoop(c.loop);
        Frames(c.startFrame);
        source.Play();
        Frames(15 - c.startFrame);
        // Read on frame 15 of the pass, before the earliest end, which is frame 30. Started on
        // frame 10 at pitch 1 the time is 5 / 60 = 0.083 s; at double pitch from frame 0 it is 0.5
        // s.
        EXPECT_NEAR(source.PlaybackTime(), (15 - c.startFrame) / 60.0 * c.pitch, 1e-4);
        const int stopped = FrameItStops(source, 300);
        // FrameItStops gives the engine's frame count, or 0 if the source outlasts the 300 frames.
        // The 0 is kept as it is, because subtracting origin would turn it into a meaningless
        // number.
        EXPECT_EQ(stopped == 0 ? 0 : stopped - origin, c.stopsOnFrame);
        source.Owner().SetActive(false);
    }
}

// The clip lasts 60 frames divided by the pitch, counted from startFrame: 60 / 0.5 = 120 at half
// pitch, and 10 + 60 = 70 when started late. The streamed rows repeat the held ones with the same
// expected frames.
INSTANTIATE_TEST_SUITE_P(Clips, BackendParityTest,
                         ::testing::Values(ParityCase{"OneSecond", 1.0f, false, 0, 60},
                                           ParityCase{"DoublePitch", 2.0f, false, 0, 30},
                                           ParityCase{"HalfPitch", 0.5f, false, 0, 120},
                                           ParityCase{"StartedOnFrame10", 1.0f, false, 10, 70},
                                           ParityCase{"Looping", 1.0f, true, 0, 0},
                                           ParityCase{"StreamedOneSecond", 1.0f, false, 0, 60, true},
                                           ParityCase{"StreamedDoublePitch", 2.0f, false, 0, 30, true},
                                           ParityCase{"StreamedHalfPitch", 0.5f, false, 0, 120, true},
                                           ParityCase{"StreamedStartedOnFrame10", 1.0f, false, 10, 70, true},
                                           ParityCase{"StreamedLooping", 1.0f, true, 0, 0, true}),
                         [](const auto& p) { return p.param.name; });

// The frames of a case must outlast the clip at its pitch, since the test looks at what is heard
// after the first end.
struct StreamCase {
    std::string name;
    double seconds;
    float pitch;
    bool loop;
    int frames;
};

class StreamedSoundTest : public OpenAlLoopbackTest, public ::testing::WithParamInterface<StreamCase> {};

// The same clip held whole and streamed in blocks is heard the same, through its loops (a gap or a
// repeated block at a block's edge or at the clip's end would show) and after a clip played once
// has ended.
TEST_P(StreamedSoundTest, SoundsAsTheHeldClip) {
    const StreamCase& c = GetParam();
    std::vector<float> heard[2];
    for (const bool streamed : {false, true}) {
        // At 441.5 Hz a one second clip ends in the middle of a cycle. The loop's seam is then a
        // visible jump, and a seam put in the wrong place shows up in the difference.
        engine::AudioClip& clip = Clip(c.seconds, 441.5f);
        clip.loading = streamed ? engine::AudioClipLoading::Streamed : engine::AudioClipLoading::Whole;
        AudioSource& source = Source(&clip);
        source.SetLoop(c.loop);
        source.SetPitch(c.pitch);
        source.Play();
        // The flag serves as the index: 0 is the held clip, 1 the streamed one.
        heard[streamed] = Render(c.frames);
        EXPECT_EQ(source.IsPlaying(), c.loop);
        source.Owner().SetActive(false);
        // Lets the silenced source fade out before the second pass, whose capture must start from
        // quiet to be comparable.
        Render(2);
    }
    ASSERT_EQ(heard[0].size(), heard[1].size());
    std::vector<float> difference(heard[0].size());
    for (size_t i = 0; i < difference.size(); ++i) {
        difference[i] = heard[1][i] - heard[0][i];
    }
    const double loud = Rms(heard[0]);
    EXPECT_GT(loud, 0.05);
    // The two runs may differ by a thousandth of the clip's own level, which leaves room for
    // rounding but not for a dropped or repeated block.
    EXPECT_LT(Rms(difference), loud * 1e-3);
    // One engine step of sound, the last one rendered.
    constexpr std::ptrdiff_t kLastFrames = 735;
    const std::vector<float> last(heard[1].end() - kLastFrames * 2, heard[1].end());
    if (c.loop) {
        EXPECT_GT(Rms(last), 0.05) << "still heard past the clip's end";
    } else {
        EXPECT_LT(Rms(last), 1e-5) << "silent once it ended";
    }
}

// A hundred frames are 1.67 s, past the end of a one second clip; at pitch 1.37 they cover about
// 2.3 passes. The 0.05 s clip lasts three frames, so 40 frames take it round some 13 times.
INSTANTIATE_TEST_SUITE_P(Clips, StreamedSoundTest,
                         ::testing::Values(StreamCase{"LoopedPastItsEnd", 1.0, 1.0f, true, 100},
                                           StreamCase{"LoopedAtAnOddPitch", 1.0, 1.37f, true, 100},
                                           StreamCase{"ShorterThanItsRingLooped", 0.05, 1.0f, true, 40},
                                           StreamCase{"ShorterThanItsRingOnce", 0.05, 1.0f, false, 20},
                                           StreamCase{"PlayedOnceToItsEnd", 1.0, 1.0f, false, 80}),
                         [](const auto& p) { return p.param.name; });

// Once played on the device, neither a streamed track nor an effect leaves samples in its clip:
// the track is read block by block and the device holds the effect's own copy.
TEST_F(OpenAlLoopbackTest, PlayedSynthesizedClipsHoldNoSamplesOfTheirOwn) {
    const auto synthesized = [&](float seconds) -> engine::AudioClip& {
        auto clip = std::make_unique<engine::AudioClip>();
        clip->sampleRate = 22050;
        engine::SynthLayer layer;
        layer.note = "A4";
        layer.duration = seconds;
        clip->synth.layers.push_back(layer);
        std::string error;
        EXPECT_TRUE(clip->Prepare(E().Content(), &error)) << error;
        clips.push_back(std::move(clip));
        return *clips.back();
    };
    // The two clips differ in length alone, so the assertions below show that length decides which
    // one is streamed.
    engine::AudioClip& track = synthesized(12.0f);
    engine::AudioClip& effect = synthesized(0.5f);
    ASSERT_TRUE(track.IsStreamed());
    ASSERT_FALSE(effect.IsStreamed());
    AudioSource& music = Source(&track, "Music");
    music.SetLoop(true);
    music.Play();
    Source(&effect, "Effect").Play();
    // Twenty frames are a third of a second, so the half second effect has not yet reached its end
    // when its held bytes are read.
    EXPECT_GT(Rms(Render(20)), 0.1);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(track.HeldBytes(), 0u);
    EXPECT_EQ(effect.HeldBytes(), 0u);
}

// Pause, moves while paused and while playing, a loop turned off to let it end, and stop keep the
// same time on both backends, and the loopback device is heard or silent to match.
TEST_F(OpenAlLoopbackTest, AStreamKeepsItsTimeThroughPauseMovesAndStop) {
    for (const bool openAl : {false, true}) {
        SCOPED_TRACE(openAl ? "loopback" : "null");
        UseBackendOf(openAl);
        // Steps on either backend and returns the loudness, or -1 where nothing can be captured.
        // That value is no measurement, so the loudness checks at the end are guarded by loopback.
        const auto frames = [&](int n) {
            if (loopback) {
                return Rms(Render(n));
            }
            Frames(n);
            return -1.0;
        };
        engine::AudioClip& clip = Clip(2.0);
        clip.loading = engine::AudioClipLoading::Streamed;
        AudioSource& source = Source(&clip);
        source.SetLoop(true);
        source.Play();
        frames(30);
        EXPECT_NEAR(source.PlaybackTime(), 0.5, 1e-3);
        source.Pause();
        const double paused = frames(30);
        EXPECT_TRUE(source.IsPaused());
        EXPECT_NEAR(source.PlaybackTime(), 0.5, 1e-3);
        source.SetPlaybackTime(1.5);
        EXPECT_NEAR(source.PlaybackTime(), 1.5, 1e-3) << "moved while paused";
        source.UnPause();
        // From 1.5 s, sixty frames lead to 2.5 s, which wraps in the two second clip to 0.5 s.
        const double playing = frames(60);
        EXPECT_NEAR(source.PlaybackTime(), 0.5, 1e-3) << "1.5 s on, through the loop";
        source.SetPlaybackTime(0.25);
        frames(15);
        EXPECT_NEAR(source.PlaybackTime(), 0.5, 1e-3) << "moved while playing";
        source.SetLoop(false);
        const int before = static_cast<int>(E().GetTime().FrameCount());
        const int stopped = FrameItStops(source, 200);
        ASSERT_NE(stopped, 0);
        // The source stands at 0.5 s of 2 s, so 1.5 s or 90 frames remain. One frame either way is
        // allowed.
        EXPECT_NEAR(stopped - before, 90, 1) << "the last 1.5 s once the loop is off";
        source.Play();
        frames(6);
        source.Stop();
        EXPECT_FALSE(source.IsPlaying());
        // Stop rewinds, unlike Pause, which kept the 0.5 s above.
        EXPECT_DOUBLE_EQ(source.PlaybackTime(), 0.0);
        if (loopback) {
            EXPECT_LT(paused, 1e-5);
            EXPECT_GT(playing, 0.1);
            frames(2);
            EXPECT_LT(frames(10), 1e-5) << "silent once stopped";
        }
        source.Owner().SetActive(false);
    }
}

// A windowed engine opens its sound device when a source first needs a voice, not at start-up.
class WindowedAudioTest : public AudioSceneTest {
  protected:
    // The base set-up runs first, then its engine is replaced by one that is not simulated. scene
    // and system must be fetched again afterwards, because they belonged to the engine that was
    // replaced.
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        AudioSceneTest::SetUp();
        engine::EngineOptions options;
        options.simulated = false;
        options.dataDir = DataDir();
        options.contentDir = ContentDir();
        options.logToTerminal = false;
        options.captureLog = true;
        _engine = std::make_unique<engine::Engine>(options);
        ASSERT_TRUE(E().Boot());
        scene = E().Scenes().ActiveScene();
        system = E().FindExtension<engine::AudioSystem>();
        ASSERT_NE(system, nullptr);
    }
};

TEST_F(WindowedAudioTest, TheDeviceOpensWhenTheFirstSourcePlays) {
    AudioSource& source = Source(&Clip(2.0));
    source.SetLoop(true);
    // A source that exists but has not been played must not open the device, however many steps go
    // by.
    Frames(5);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(Log().Contains("audio:")) << "nothing has played: no device yet";

    source.Play();
    // Checked with no step in between: the device has to open inside Play itself, not at the next
    // audio step.
    EXPECT_TRUE(Log().Contains("audio:"));
    EXPECT_EQ(system->Backend().Name().substr(0, 6), "openal");
    Frames(3);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

// On a device that mixes on its own (OpenAL Soft's null output here, on the real clock), a stream
// is refilled at each audio step and a short looping one keeps playing through many loops.
TEST_F(WindowedAudioTest, AStreamKeepsPlayingOnADeviceThatMixesOnItsOwn) {
    engine::AudioClip& clip = Clip(0.2);
    clip.loading = engine::AudioClipLoading::Streamed;
    AudioSource& source = Source(&clip);
    source.SetLoop(true);
    source.Play();
    ASSERT_EQ(system->Backend().Name(), "openal");
    // Frames alone would step faster than the device plays, so each step is followed by a real
    // wait. Forty waits of 20 ms are at least 0.8 s, four passes of the clip.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(source.IsPlaying()) << "0.8 s of a 0.2 s loop";
    EXPECT_GE(source.PlaybackTime(), 0.0);
    // The wall clock decides where in the loop the source is, so only the range can be checked:
    // the time must have wrapped to below the clip's length.
    EXPECT_LT(source.PlaybackTime(), 0.2);
    source.SetLoop(false);
    // Leaves as soon as the source ends. The 150 turns, about 3 s, are a limit that keeps a stream
    // which never ends from hanging the test.
    for (int i = 0; i < 150 && source.IsPlaying(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(source.IsPlaying()) << "the loop turned off, it ends within the clip's length";
    EXPECT_DOUBLE_EQ(source.PlaybackTime(), 0.0);
}

}  // namespace
}  // namespace qm::test
