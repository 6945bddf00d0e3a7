/*
 * Checks when sources start, stop, pause and seek, and what they hand to the backend, by stepping
 * the engine frame by frame without a sound device. A frame lasts 1/60 s, so a clip of one second
 * takes 60 frames at pitch 1. FrameItStops returns the engine's total frame count, not the frames
 * since Play, so expected values are written as the frames already run plus the frames still to
 * play. Commands such as Play, Stop and SetActive are checked right after the call, while playback
 * time moves on only as frames run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/time/time.h"
#include "tests/engine/audio/audio_scene_fixture.h"

namespace qm::test {
namespace {

using engine::AudioSource;

struct TimingCase {
    std::string name;
    double seconds;
    float pitch;
    bool loop;
    int startFrame;  // 0: before the first frame
    float timeScale;
    // Counted from the engine's first frame, so it includes startFrame.
    int stopsOnFrame;  // 0: still playing after 400 frames
};

class AudioSourceTimingTest : public AudioSceneTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AudioSourceTimingTest, EndsOnTheExpectedFrame) {
    const TimingCase& c = GetParam();
    // The time scale has no part in the expected frame, which is startFrame + seconds * 60 /
    // pitch: 60 / 2 = 30 for DoublePitch and 10 + 60 = 70 for StartedOnFrame10.
    E().GetTime().SetTimeScale(c.timeScale);
    AudioSource& source = Source(&Clip(c.seconds));
    source.SetPitch(c.pitch);
    source.SetLoop(c.loop);
    Frames(c.startFrame);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // FrameItStops gives 0 when its limit of 400 frames runs out, which is the value the looping
    // case expects.
    EXPECT_EQ(FrameItStops(source), c.stopsOnFrame);
    if (c.stopsOnFrame != 0) {
        EXPECT_EQ(source.PlaybackTime(), 0.0) << "a clip that ended is rewound";
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, AudioSourceTimingTest,
                         ::testing::Values(TimingCase{"OneSecond", 1.0, 1.0f, false, 0, 1.0f, 60},
                                           TimingCase{"DoublePitch", 1.0, 2.0f, false, 0, 1.0f, 30},
                                           TimingCase{"HalfPitch", 1.0, 0.5f, false, 0, 1.0f, 120},
                                           TimingCase{"StartedOnFrame10", 1.0, 1.0f, false, 10, 1.0f, 70},
                                           TimingCase{"HalfSecond", 0.5, 1.0f, false, 0, 1.0f, 30},
                                           TimingCase{"GamePausedAudioGoesOn", 1.0, 1.0f, false, 0, 0.0f, 60},
                                           TimingCase{"Looping", 1.0, 1.0f, true, 0, 1.0f, 0}),
                         [](const auto& p) { return p.param.name; });

TEST_F(AudioSceneTest, PlaybackTimeFollowsTheClockAndWrapsWhenLooping) {
    AudioSource& once = Source(&Clip(1.0));
    AudioSource& looping = Source(&Clip(1.0), "Loop");
    looping.SetLoop(true);
    looping.SetPitch(2.0f);
    once.Play();
    looping.Play();
    Frames(30);
    EXPECT_NEAR(once.PlaybackTime(), 0.5, 1e-9);
    Frames(15);
    EXPECT_NEAR(once.PlaybackTime(), 0.75, 1e-9);
    // After 45 frames at pitch 2 the loop has played 0.75 * 2 = 1.5 s, which wraps to 0.5 in a
    // clip of one second.
    EXPECT_NEAR(looping.PlaybackTime(), 0.5, 1e-9);
    EXPECT_TRUE(looping.IsPlaying());
}

TEST_F(AudioSceneTest, DeactivatingTheObjectSilencesItAndActivatingPlaysOnAwake) {
    AudioSource& source = Source(&Clip(1.0));
    source.Play();
    Frames(10);
    source.Owner().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    // Deactivating rewinds as well as stops, unlike Pause, which keeps the time.
    EXPECT_EQ(source.PlaybackTime(), 0.0);
    source.Owner().SetActive(true);
    EXPECT_FALSE(source.IsPlaying()) << "playOnAwake is off";
    source.Owner().SetActive(false);
    // The flag is set while the object is inactive, so that the activation after it finds it on.
    source.SetPlayOnAwake(true);
    source.Owner().SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    // No frame passes between the switches above, so the clip starts anew at frame 10 and plays
    // its full 60.
    EXPECT_EQ(FrameItStops(source), 10 + 60);
}

TEST_F(AudioSceneTest, DisablingTheComponentStopsItAndAnInactiveSourceRefusesToPlay) {
    AudioSource& source = Source(&Clip(1.0));
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    // Play on a disabled source does nothing but log the message checked below; it is not kept for
    // when the source is enabled again.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(Log().Contains("cannot play an audio source that is not active"));
}

TEST_F(AudioSceneTest, PauseHoldsTheTimeAndUnPauseGoesOn) {
    AudioSource& source = Source(&Clip(1.0));
    source.Play();
    Frames(30);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    Frames(100);
    EXPECT_NEAR(source.PlaybackTime(), 0.5, 1e-9);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    // 30 frames played and 100 paused make 130, and the half of the clip that is left takes 30
    // more.
    EXPECT_EQ(FrameItStops(source), 130 + 30);
}

TEST_F(AudioSceneTest, PlayRestartsStopRewindsAndSeekingMoves) {
    AudioSource& source = Source(&Clip(1.0));
    source.Play();
    Frames(30);
    // Play on a source that is already playing starts over from 0. On a stopped one it begins at
    // the time set by SetPlaybackTime, as the steps below rely on.
    source.Play();
    EXPECT_EQ(source.PlaybackTime(), 0.0);
    Frames(20);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlaybackTime(), 0.0);
    source.SetPlaybackTime(0.25);
    EXPECT_NEAR(source.PlaybackTime(), 0.25, 1e-9);
    source.Play();
    // 30 + 20 frames have run, and starting at 0.25 s leaves 0.75 s, or 45 frames.
    EXPECT_EQ(FrameItStops(source), 50 + 45);
    source.Play();
    source.SetPlaybackTime(0.75);
    // The last run ended on frame 95; jumping to 0.75 s during play leaves 0.25 s, or 15 frames.
    EXPECT_EQ(FrameItStops(source), 95 + 15);
    source.Play();
    source.SetPlaybackTime(5.0);
    EXPECT_FALSE(source.IsPlaying()) << "a time past the end stops a clip that does not loop";
}

TEST_F(AudioSceneTest, ANewClipStopsTheSource) {
    AudioSource& source = Source(&Clip(1.0));
    source.Play();
    Frames(5);
    // Swapping the clip does not carry playback over; the source must be played again, and the new
    // clip of 2 s then takes 120 frames from frame 5.
    source.SetClip(&Clip(2.0));
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_EQ(FrameItStops(source), 5 + 120);
}

TEST_F(AudioSceneTest, APitchChangeTakesEffectAtTheNextAudioStep) {
    AudioSource& source = Source(&Clip(1.0));
    source.Play();
    Frames(30);
    source.SetPitch(2.0f);
    // Frame 31 still runs at pitch 1 (31/60 s played); the remaining 29/60 s take 14.5 frames.
    EXPECT_EQ(FrameItStops(source), 46);
}

TEST_F(AudioSceneTest, ListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
    AudioSource& held = Source(&Clip(1.0));
    AudioSource& free = Source(&Clip(1.0), "Interface");
    free.SetIgnoreListenerPause(true);
    held.Play();
    free.Play();
    Frames(30);
    system->SetListenerPaused(true);
    Frames(60);
    // A paused listener leaves IsPlaying true, whereas pausing the source itself makes it false.
    // Code that waits for a source to finish therefore keeps waiting while the listener is paused.
    EXPECT_TRUE(held.IsPlaying()) << "held, not stopped";
    EXPECT_NEAR(held.PlaybackTime(), 0.5, 1e-9);
    EXPECT_FALSE(free.IsPlaying()) << "played to its end";
    system->SetListenerPaused(false);
    // 30 frames played and 60 held make 90, with half a second still to go.
    EXPECT_EQ(FrameItStops(held), 90 + 30);
}

TEST_F(AudioSceneTest, TheLeastImportantSourceGivesWayWhenTooManyPlay) {
    // A smaller number means more important. The standard source keeps its default priority, which
    // has to lie below 194 for it to outlast the low one.
    system->SetMaxPlayingSources(2);
    AudioSource& standard = Source(&Clip(5.0), "Standard");
    AudioSource& low = Source(&Clip(5.0), "Low");
    AudioSource& high = Source(&Clip(5.0), "High");
    AudioSource& veryLow = Source(&Clip(5.0), "VeryLow");
    low.SetPriority(194);
    high.SetPriority(0);
    veryLow.SetPriority(256);
    standard.Play();
    low.Play();
    high.Play();
    // No frame has run since the calls, so the choice is made within Play: the third source pushes
    // out the least important of the three.
    EXPECT_TRUE(standard.IsPlaying());
    EXPECT_FALSE(low.IsPlaying());
    EXPECT_TRUE(high.IsPlaying());
    veryLow.Play();
    // Here the newcomer is itself the least important, so it gives way and the two that play are
    // left alone.
    EXPECT_FALSE(veryLow.IsPlaying());
    EXPECT_EQ(system->PlayingCount(), 2);
}

TEST_F(AudioSceneTest, SettingsAndPositionReachTheBackend) {
    AudioSource& source = Source(&Clip(1.0));
    source.SetLoop(true);
    source.SetPitch(1.5f);
    source.SetVolume(0.5f);
    source.SetSpatialBlend(1.0f);
    source.SetRolloffMode(engine::AudioRolloffMode::Linear);
    source.SetMinDistance(2.0f);
    source.SetMaxDistance(40.0f);
    source.SetSpread(90.0f);
    source.SetDopplerLevel(2.0f);
    source.Owner().GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    source.Play();
    // Velocity comes from the change of position between frames, so one frame has to run before
    // the move and one after it.
    Frames(1);
    source.Owner().GetTransform().SetPosition({1.0f, 2.0f, 4.0f});
    Frames(1);
    auto& backend = static_cast<engine::NullAudioBackend&>(system->Backend());
    ASSERT_EQ(backend.VoiceCount(), 1u);
    const engine::VoiceSettings* s = backend.Settings(1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->pitch, 1.5f);
    EXPECT_FLOAT_EQ(s->gain, 0.5f);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    EXPECT_EQ(s->rolloff, engine::AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(s->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(s->maxDistance, 40.0f);
    EXPECT_FLOAT_EQ(s->spread, 90.0f);
    EXPECT_FLOAT_EQ(s->dopplerLevel, 2.0f);
    EXPECT_EQ(s->position, glm::vec3(1.0f, 2.0f, 4.0f));
    EXPECT_NEAR(s->velocity.z, 60.0f, 1e-3f) << "one metre in a 1/60 s frame";
    source.Owner().SetActive(false);
    // Checked without running a frame: the voice is released by the deactivation itself.
    EXPECT_EQ(backend.VoiceCount(), 0u) << "an inactive source holds no voice";
}

TEST_F(AudioSceneTest, ListenerFollowsItsObject) {
    engine::SceneObject& camera = scene->CreateObject("Camera");
    camera.Attach<engine::AudioListener>();
    camera.GetTransform().SetPosition({0.0f, 1.5f, -10.0f});
    Frames(1);
    // Half a metre in one frame of 1/60 s gives the 30 metres per second expected below.
    camera.GetTransform().SetPosition({0.0f, 1.5f, -9.5f});
    camera.GetTransform().SetLocalEulerDegrees({0.0f, 90.0f, 0.0f});
    Frames(1);
    const auto& backend = static_cast<engine::NullAudioBackend&>(system->Backend());
    EXPECT_EQ(backend.Listener().position, glm::vec3(0.0f, 1.5f, -9.5f));
    EXPECT_NEAR(backend.Listener().forward.x, 1.0f, 1e-5f) << "turned to face +x";
    EXPECT_NEAR(backend.Listener().velocity.z, 30.0f, 1e-3f);
    EXPECT_EQ(system->ActiveListener(), camera.Find<engine::AudioListener>());
    camera.SetActive(false);
    // The listener is dropped at once when its object is deactivated, and no other takes its place
    // here.
    EXPECT_EQ(system->ActiveListener(), nullptr);
}

TEST_F(AudioSceneTest, AuthoredSourcePlaysOnAwakeWithItsFields) {
    WriteContent("assets/audio/Hum.json", R"({"type": "AudioClip", "fields": {"synth": {"layers": [
        {"wave": "Saw", "frequency": 110, "duration": 2, "lowPass": 800}]}}})");
    WriteContent("scenes/Main.scene.json", R"({"objects": [{"id": 1, "name": "Engine", "components": [
        {"type": "AudioSource", "fields": {"clip": "asset:audio/Hum", "loop": true, "volume": 0.3,
         "pitch": 1.25, "spatialBlend": 1, "rolloffMode": "Linear", "priority": 64}}]}]})");
    // The base has already booted with an empty scene, so a new engine is needed to read the files
    // just written. The scene and system pointers were taken from the earlier one, so the test
    // looks up its source through E().
    RestartEngine();
    ASSERT_TRUE(E().Boot());
    auto* source = E().FindInScenes<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop());
    EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
    EXPECT_EQ(source->RolloffMode(), engine::AudioRolloffMode::Linear);
    EXPECT_EQ(source->Priority(), 64);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_DOUBLE_EQ(source->Clip()->Length(), 2.0);
    Frames(200);
    EXPECT_TRUE(source->IsPlaying());
    // 200 frames are 3.333 s, times 1.25 makes 4.167 s of clip, and two full loops of 2 s leave
    // 0.167 s.
    EXPECT_NEAR(source->PlaybackTime(), std::fmod(200.0 / 60.0 * 1.25, 2.0), 1e-9);
}

}  // namespace
}  // namespace qm::test
