#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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
    void SetUp() override {
        // No output device is opened; this only keeps OpenAL from probing for one.
        setenv("ALSOFT_DRIVERS", "null", 0);
        AudioSceneTest::SetUp();
        UseLoopback();
    }
    void UseLoopback() {
        auto backend = OpenAlBackend::OpenLoopback(Log(), OpenAlBackend::Options{44100, true});
        ASSERT_NE(backend, nullptr);
        loopback = backend.get();
        system->UseBackend(std::move(backend));
    }
    // Runs `frames` frames and returns the interleaved stereo sound they made.
    std::vector<float> Render(int frames) {
        loopback->TakeCaptured();
        Frames(frames);
        return loopback->TakeCaptured();
    }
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

    music.SetVolumeDb(-80.0f);
    // A new gain reaches the device at the next audio step and the device ramps to it over one step.
    Render(2);
    const double muted = Rms(Render(30));
    RecordProperty("rms_group_minus_80", std::to_string(muted));
    EXPECT_LT(muted, 1e-5);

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
    const double near = Rms(Render(20));
    source.Owner().GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    Render(3);
    const double far = Rms(Render(20));
    EXPECT_NEAR(far / near, 0.1, 0.02) << "logarithmic: minimum / distance";
    source.SetRolloffMode(engine::AudioRolloffMode::Linear);
    Render(3);
    EXPECT_NEAR(Rms(Render(20)) / near, 1.0 - 9.0 / 19.0, 0.05);
    source.Owner().GetTransform().SetPosition({0.0f, 0.0f, 25.0f});
    Render(3);
    EXPECT_LT(Rms(Render(20)), 1e-5) << "linear: silent beyond the maximum";
}

TEST_F(OpenAlLoopbackTest, ApproachingSourceSoundsHigherByItsDopplerLevel) {
    scene->CreateObject("Camera").Attach<engine::AudioListener>();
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
            if (frame >= 5) {
                const std::vector<float> channel = Channel(sound, 0);
                left.insert(left.end(), channel.begin(), channel.end());
            }
        }
        source.Owner().SetActive(false);
        return ZeroCrossingFrequency(left, 44100);
    };
    const double still = approach(0.0f);
    const double shifted = approach(1.0f);
    EXPECT_NEAR(still, 440.0, 5.0);
    EXPECT_NEAR(shifted, 440.0 * 343.3 / (343.3 - 30.0), 8.0);
}

struct ParityCase {
    std::string name;
    float pitch;
    bool loop;
    int startFrame;
    int stopsOnFrame;
};

class BackendParityTest : public OpenAlLoopbackTest, public ::testing::WithParamInterface<ParityCase> {};

TEST_P(BackendParityTest, LoopbackKeepsTheNullBackendsTime) {
    const ParityCase& c = GetParam();
    for (const bool openAl : {false, true}) {
        SCOPED_TRACE(openAl ? "loopback" : "null");
        if (openAl) {
            UseLoopback();
        } else {
            system->UseBackend(std::make_unique<engine::NullAudioBackend>());
        }
        const int origin = static_cast<int>(E().GetTime().FrameCount());
        AudioSource& source = Source(&Clip(1.0));
        source.SetPitch(c.pitch);
        source.SetLoop(c.loop);
        Frames(c.startFrame);
        source.Play();
        Frames(15 - c.startFrame);
        EXPECT_NEAR(source.PlaybackTime(), (15 - c.startFrame) / 60.0 * c.pitch, 1e-4);
        const int stopped = FrameItStops(source, 300);
        EXPECT_EQ(stopped == 0 ? 0 : stopped - origin, c.stopsOnFrame);
        source.Owner().SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, BackendParityTest,
                         ::testing::Values(ParityCase{"OneSecond", 1.0f, false, 0, 60},
                                           ParityCase{"DoublePitch", 2.0f, false, 0, 30},
                                           ParityCase{"HalfPitch", 0.5f, false, 0, 120},
                                           ParityCase{"StartedOnFrame10", 1.0f, false, 10, 70},
                                           ParityCase{"Looping", 1.0f, true, 0, 0}),
                         [](const auto& p) { return p.param.name; });

// A windowed engine opens its sound device when a source first needs a voice, not at start-up.
class WindowedAudioTest : public AudioSceneTest {
  protected:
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
    Frames(5);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(Log().Contains("audio:")) << "nothing has played: no device yet";

    source.Play();
    EXPECT_TRUE(Log().Contains("audio:"));
    EXPECT_EQ(system->Backend().Name().substr(0, 6), "openal");
    Frames(3);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace qm::test
