/*
 * Checks one emitter's playback and, above all, the frame at which it reports that its sound is
 * over. The fixture subscribes to the finished event and stores the distance in frames between the
 * last Mark and each notification, so an expected list states both the time and the number of
 * reports. Sixty frames make one second, which turns clip lengths into exact frame numbers. The
 * wait for the end follows game time, while the sound itself runs on when the game is paused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/time/time.h"
#include "game/audio/sound_emitter.h"
#include "tests/game/audio/audio_fixture.h"

namespace qm::test {
namespace {

using game::SoundEmitter;

// An emitter straight from the pool (no manager), and the frames at which it said it was done.
class SoundEmitterTest : public AudioContentFixture {
  protected:
    void SetUp() override {
        AudioContentFixture::SetUp();
        Boot(false);
        // No prewarm is needed, since a request to an empty pool creates the emitter.
        emitter = pool->Request().Get();
        ASSERT_NE(emitter, nullptr);
        emitter->OnSoundFinishedPlaying.Subscribe(this, &SoundEmitterTest::Heard);
    }
    void Heard(SoundEmitter* who) {
        EXPECT_EQ(who, emitter);
        done.push_back(static_cast<int>(E().GetTime().FrameCount() - origin));
    }
    // Frames count from here.
    void Mark() { origin = E().GetTime().FrameCount(); }
    engine::AudioSource& Source() { return *emitter->Owner().Find<engine::AudioSource>(); }
    // Marks before playing, so the entries in `done` count from the request unless a test marks
    // again later.
    void Play(const char* clip, bool loop) {
        Mark();
        emitter->PlayAudioClip(ClipNamed(clip), sfxConfig, loop, {1, 2, 3});
    }

    SoundEmitter* emitter = nullptr;
    std::vector<int> done;
    uint64_t origin = 0;
};

TEST_F(SoundEmitterTest, CreationTurnsOffPlayWhenActivated) {
    EXPECT_FALSE(Source().PlayOnAwake()) << "the template has it on";
}

TEST_F(SoundEmitterTest, PlayAppliesTheSettingsAtThePlaceFromTheStart) {
    // A pitch no configuration here asks for, so that reading 1 afterwards proves the settings
    // were written.
    Source().SetPitch(3.0f);
    Play("Two", false);
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_FALSE(emitter->IsLooping());
    EXPECT_EQ(emitter->GetClip(), ClipNamed("Two"));
    EXPECT_EQ(Source().Pitch(), 1.0f) << "the configuration was applied";
    EXPECT_EQ(Source().OutputAudioMixerGroup(), sfxConfig->OutputAudioMixerGroup.Get());
    EXPECT_EQ(emitter->Owner().GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(Source().PlaybackTime(), 0.0);
}

TEST_F(SoundEmitterTest, ANonLoopingClipNotifiesOnceAtItsLength) {
    Play("Two", false);
    Frames(119);
    EXPECT_TRUE(done.empty());
    // Runs far past the end, so a second notification would show up as a second entry.
    Frames(200);
    EXPECT_EQ(done, (std::vector<int>{120}));
}

TEST_F(SoundEmitterTest, APauseOfTheGameDelaysTheNotificationByThePause) {
    Play("Two", false);
    Frames(60);
    E().GetTime().SetTimeScale(0.0f);
    Frames(300);
    EXPECT_FALSE(emitter->IsPlaying()) << "the sound itself ended during the pause";
    EXPECT_TRUE(done.empty()) << "but game time stood still";
    E().GetTime().SetTimeScale(1.0f);
    // One of the clip's two seconds passed before the pause, so 60 frames of game time are still
    // owed: 60 + 300 + 60 = 420.
    Frames(100);
    EXPECT_EQ(done, (std::vector<int>{420})) << "7 seconds after the request";
}

TEST_F(SoundEmitterTest, ALoopingClipNeverNotifiesByItself) {
    Play("Four", true);
    RunSeconds(20);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(emitter->IsPlaying());
}

TEST_F(SoundEmitterTest, FinishLetsALoopEndAfterItsCurrentPass) {
    Play("Four", true);
    // After 90 frames the four-second loop stands at 1.5 s, which leaves 2.5 s or 150 frames.
    // Marking again makes the notification count from Finish instead of from Play.
    Frames(90);
    ASSERT_NEAR(Source().PlaybackTime(), 1.5, 1e-9);
    Mark();
    emitter->Finish();
    EXPECT_FALSE(emitter->IsLooping());
    Frames(149);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(emitter->IsPlaying());
    Frames(1);
    EXPECT_EQ(done, (std::vector<int>{150})) << "2.5 s after the finish";
    EXPECT_FALSE(emitter->IsPlaying()) << "it did not loop again";
    Frames(300);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(SoundEmitterTest, FinishOnANonLoopingClipChangesNothing) {
    Play("Two", false);
    Frames(30);
    // There is no new Mark here: the report still comes 120 frames after Play, so Finish neither
    // shortened nor restarted the wait.
    emitter->Finish();
    EXPECT_FALSE(emitter->IsLooping());
    EXPECT_TRUE(emitter->IsPlaying());
    Frames(300);
    EXPECT_EQ(done, (std::vector<int>{120}));
}

// A requested start and the position playback should really begin at. A start past the clip's end
// falls back to 0, as 30 does in "Twenty", while 19.5 still fits and is kept.
struct FadeInCase {
    const char* clip;
    float startTime;
    double playsFrom;
};

class SoundEmitterFadeInTest : public SoundEmitterTest, public ::testing::WithParamInterface<FadeInCase> {};

TEST_P(SoundEmitterFadeInTest, StartsWhereTheClipAllowsAndRisesToTheConfiguredVolume) {
    const FadeInCase& c = GetParam();
    emitter->FadeMusicIn(ClipNamed(c.clip), musicConfig, 1.0f, c.startTime);
    EXPECT_TRUE(emitter->IsLooping()) << "music loops";
    EXPECT_EQ(emitter->Owner().GetTransform().Position(), glm::vec3(0.0f));
    EXPECT_NEAR(Source().PlaybackTime(), c.playsFrom, 1e-9);
    EXPECT_EQ(Source().Volume(), 0.0f);
    // Half of the one-second fade. Out-quad gives 1 - 0.5 * 0.5 = 0.75 of the configured 0.8,
    // about 0.6, where a linear rise would only have reached 0.4.
    Frames(30);
    EXPECT_GT(Source().Volume(), 0.4f) << "out-quad is past half way at half time";
    EXPECT_LT(Source().Volume(), 0.8f);
    Frames(30);
    EXPECT_FLOAT_EQ(Source().Volume(), 0.8f);
    Frames(60);
    EXPECT_FLOAT_EQ(Source().Volume(), 0.8f);
    EXPECT_TRUE(done.empty()) << "a fade-in tells nobody";
}

INSTANTIATE_TEST_SUITE_P(StartTimes, SoundEmitterFadeInTest,
                         ::testing::Values(FadeInCase{"Twenty", 30.0f, 0.0},
                                           FadeInCase{"Twenty", 12.0f, 12.0},
                                           FadeInCase{"Twenty", 19.5f, 19.5},
                                           FadeInCase{"Fifty", 40.0f, 40.0}));

TEST_F(SoundEmitterTest, FadeOutReturnsThePositionAndNotifiesWhenSilent) {
    emitter->FadeMusicIn(ClipNamed("Fifty"), musicConfig, 1.0f, 0.0f);
    RunSeconds(40);
    Mark();
    // The position is handed back when the fade begins, not when it ends; the notification follows
    // after the two seconds, at frame 120.
    EXPECT_NEAR(emitter->FadeMusicOut(2.0f), 40.0f, 1e-4);
    Frames(60);
    EXPECT_GT(Source().Volume(), 0.0f);
    EXPECT_LT(Source().Volume(), 0.8f);
    EXPECT_TRUE(done.empty());
    Frames(60);
    EXPECT_EQ(done, (std::vector<int>{120}));
    EXPECT_EQ(Source().Volume(), 0.0f);
}

TEST_F(SoundEmitterTest, AnEmitterReturnedWhilePlayingNeverNotifiesForThatClip) {
    Play("Two", false);
    Frames(30);
    // The clip had 90 frames left. Returning the emitter has to cancel that wait as well as the
    // sound, or the report would arrive while it lies idle.
    pool->Return(emitter);
    EXPECT_FALSE(emitter->IsPlaying());
    Frames(300);
    EXPECT_TRUE(done.empty());
}

TEST_F(SoundEmitterTest, APlayWithoutConfigurationIsRefusedWithAnError) {
    Mark();
    emitter->PlayAudioClip(ClipNamed("Two"), nullptr, false, {0, 0, 0});
    EXPECT_EQ(Log().Count(SoundEmitter::kNoConfiguration, engine::LogLevel::Error), 1u);
    EXPECT_EQ(emitter->GetClip(), ClipNamed("Two")) << "the clip is set first";
    EXPECT_FALSE(emitter->IsPlaying());
    emitter->FadeMusicIn(ClipNamed("Four"), nullptr, 1.0f, 0.0f);
    EXPECT_EQ(Log().Count(SoundEmitter::kNoConfiguration, engine::LogLevel::Error), 2u);
    EXPECT_FALSE(emitter->IsPlaying());
    Frames(300);
    EXPECT_TRUE(done.empty());
}

TEST_F(SoundEmitterTest, AMissingClipPlaysSilenceAndEndsAtOnceReplacingTheClipBefore) {
    Play("Two", false);
    // No frame passes between the two calls, so the mark set by Play holds for both. An entry of
    // 120 beside the 1 would mean the first clip's wait had survived.
    emitter->PlayAudioClip(nullptr, sfxConfig, false, {0, 0, 0});
    EXPECT_FALSE(emitter->IsPlaying());
    Frames(200);
    EXPECT_EQ(done, (std::vector<int>{1}))
        << "silence ends at the next frame; the replaced clip's wait is gone";
}

}  // namespace
}  // namespace qm::test
