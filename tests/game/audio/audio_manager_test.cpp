/*
 * Covers the manager's regular behaviour: prewarming, effect keys, stopping and finishing loops,
 * music cross-fades and volume control. Requests enter through the channels, time advances in
 * frames of a sixtieth of a second, and results are read from the emitters, their audio sources
 * and the mixer. Effects are followed by the numbered key each request returns. Music has a single
 * current emitter instead, so its tests stop it with the invalid key and find it through
 * MusicSoundEmitter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/audio/audio_manager.h"
#include "tests/game/audio/audio_fixture.h"

namespace qm::test {
namespace {

using game::AudioCueKey;
using game::SoundEmitter;

using AudioManagerTest = AudioManagerFixture;

TEST_F(AudioManagerTest, CreationPrewarmsTenEmittersUnderTheManager) {
    // The content sets no `_initialSize`, so ten is the manager's own default.
    EXPECT_EQ(Idle(), 10u);
    const engine::SceneObject* root = pool->ExistingRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "EmitterPool");
    EXPECT_EQ(root->Parent(), &manager->Owner());
    EXPECT_EQ(AllEmitters().size(), 10u);
    EXPECT_TRUE(Busy().empty());
}

TEST_F(AudioManagerTest, EmittersMadeWhileAnotherSceneIsActiveLiveUnderTheManagerAndOutliveIt) {
    ASSERT_NE(E().Scenes().LoadSceneNow("Level"), nullptr);
    ASSERT_TRUE(E().Scenes().SetActiveScene("Level"));
    // Ten requests use up the prewarmed emitters; the eleventh forces the pool to make one while
    // Level is the active scene.
    for (int i = 0; i < 11; ++i) {
        Effect("Loop");
    }
    const std::vector<SoundEmitter*> busy = Busy();
    ASSERT_EQ(busy.size(), 11u) << "the pool grew by one";
    // New emitters hang last under the root, so back() is the one just made. It is held by a Ref
    // so that the test can ask after the unload whether it still exists.
    engine::Ref<SoundEmitter> grown(busy.back());
    EXPECT_EQ(grown->Owner().GetScene(), manager->Owner().GetScene());
    E().Scenes().UnloadSceneAsync("Level");
    // The unload is asynchronous and needs frames to complete; the assertion that follows makes
    // sure it has before the emitter is checked.
    Frames(2);
    ASSERT_FALSE(E().Scenes().IsLoaded("Level"));
    ASSERT_TRUE(grown.IsSet());
    EXPECT_TRUE(grown->IsPlaying());
}

TEST_F(AudioManagerTest, EffectKeysCountFromZeroWhateverTheCueAndMusicUsesNone) {
    const AudioCueKey first = Effect("Blip");
    EXPECT_EQ(first.Value, 0);
    EXPECT_EQ(first.AudioCue.Get(), Cue("Blip"));
    EXPECT_EQ(Music("TrackA"), AudioCueKey::Invalid);
    const AudioCueKey second = Effect("Loop");
    EXPECT_EQ(second.Value, 1);
    EXPECT_EQ(second.AudioCue.Get(), Cue("Loop"));
    EXPECT_EQ(Music("TrackB"), AudioCueKey::Invalid);
    // This is the fifth request but only the third effect. The two music requests in between did
    // not advance the counter, so the value is 2.
    EXPECT_EQ(Effect("Pair").Value, 2);
}

TEST_F(AudioManagerTest, ATwoClipCueTakesTwoEmittersThatComeBackWhenBothEnd) {
    Effect("Pair");
    const std::vector<SoundEmitter*> busy = Busy();
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_EQ(Idle(), 8u);
    EXPECT_EQ(Playing(), 2);
    // The cue gives each emitter a different one of its two clips.
    EXPECT_NE(busy[0]->GetClip(), busy[1]->GetClip());
    for (SoundEmitter* e : busy) {
        EXPECT_EQ(e->Owner().GetTransform().Position(), glm::vec3(1, 0, 0));
    }
    // Both clips last 2 seconds, or 120 frames. After 119 both emitters are still in use, and the
    // next frame returns them together.
    Frames(119);
    EXPECT_EQ(Busy().size(), 2u);
    Frames(1);
    EXPECT_TRUE(Busy().empty());
    EXPECT_EQ(Idle(), 10u);
    EXPECT_EQ(manager->Vault().Count(), 0u) << "the entry went with its last emitter";
}

TEST_F(AudioManagerTest, StoppingALoopSilencesAndPoolsAtOnceAndASecondStopIsQuietlyRefused) {
    const AudioCueKey key = Effect("Loop");
    // Ten seconds are two and a half passes of the 4-second clip, so a sound that is still playing
    // must have repeated.
    RunSeconds(10);
    ASSERT_EQ(Playing(), 1);
    EXPECT_TRUE(sfx->RaiseStopEvent(key));
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Idle(), 10u);
    EXPECT_TRUE(Busy().empty());
    // Comparing the number of captured messages, not one particular text, shows that the refused
    // stop logs nothing. A refused finish, by contrast, logs a warning.
    const size_t messages = Log().Captured().size();
    EXPECT_FALSE(sfx->RaiseStopEvent(key));
    EXPECT_EQ(Log().Captured().size(), messages) << "no message";
}

TEST_F(AudioManagerTest, FinishingALoopLetsItPlayToTheEndOfItsPass) {
    const AudioCueKey key = Effect("Loop");
    Frames(90);
    SoundEmitter* emitter = Busy().at(0);
    ASSERT_NEAR(SourceOf(emitter).PlaybackTime(), 1.5, 1e-9);
    EXPECT_TRUE(sfx->RaiseFinishEvent(key));
    // The request came 1.5 seconds into a 4-second pass, which leaves 2.5 seconds or 150 frames.
    // The emitter still plays after 149 and is pooled on the next one.
    Frames(149);
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_EQ(Idle(), 9u);
    Frames(1);
    EXPECT_EQ(Idle(), 10u);
    EXPECT_FALSE(emitter->Owner().ActiveFlag());
}

TEST_F(AudioManagerTest, FinishingAKeyNeverIssuedWarnsAndFails) {
    EXPECT_FALSE(sfx->RaiseFinishEvent(AudioCueKey(41, Cue("Loop"))));
    EXPECT_EQ(Log().Count(game::AudioManager::kFinishNotFound, engine::LogLevel::Warning), 1u);
}

TEST_F(AudioManagerTest, TheMusicChannelHandlesNoFinishRequests) {
    // The manager does not listen for this request on the music channel, so the channel itself
    // logs the warning and answers false.
    EXPECT_FALSE(music->RaiseFinishEvent(AudioCueKey::Invalid));
    EXPECT_EQ(Log().Count(game::AudioCueEventChannelSO::kFinishNobodyListening), 1u);
}

TEST_F(AudioManagerTest, RequestingTheTrackAlreadyPlayingChangesNothing) {
    Music("TrackA");
    RunSeconds(5);
    SoundEmitter* current = manager->MusicSoundEmitter();
    ASSERT_NE(current, nullptr);
    // No frame passes between this reading and the one after the repeated request, so the two must
    // be exactly equal; a restart would put the position back to zero.
    const double position = SourceOf(current).PlaybackTime();
    EXPECT_EQ(Music("TrackA"), AudioCueKey::Invalid);
    EXPECT_EQ(manager->MusicSoundEmitter(), current);
    EXPECT_EQ(SourceOf(current).PlaybackTime(), position);
    EXPECT_EQ(Busy().size(), 1u);
    RunSeconds(1);
    EXPECT_FLOAT_EQ(SourceOf(current).Volume(), 0.8f) << "no fade";
}

struct CrossFadeCase {
    const char* next;
    // Where the new clip begins, in seconds. It takes over the old track's position if it is long
    // enough: with TrackA at 40, the 45-second TrackB starts at 40 and the 20-second TrackC at 0.
    double startsAt;
};

class MusicCrossFadeTest : public AudioManagerTest, public ::testing::WithParamInterface<CrossFadeCase> {};

TEST_P(MusicCrossFadeTest, OldTrackFadesOutOverTwoSecondsNewOneRisesOverOne) {
    Music("TrackA");
    RunSeconds(40);
    SoundEmitter* old = manager->MusicSoundEmitter();
    ASSERT_NEAR(SourceOf(old).PlaybackTime(), 40.0, 1e-6);

    Music(GetParam().next);
    SoundEmitter* next = manager->MusicSoundEmitter();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, old);
    EXPECT_EQ(manager->CurrentMusic(), Cue(GetParam().next));
    EXPECT_NEAR(SourceOf(next).PlaybackTime(), GetParam().startsAt, 1e-4);
    EXPECT_EQ(SourceOf(next).Volume(), 0.0f);

    // One second in, the new track has reached its configured volume while the old one is still on
    // its way down.
    Frames(60);
    EXPECT_FLOAT_EQ(SourceOf(next).Volume(), 0.8f);
    EXPECT_GT(SourceOf(old).Volume(), 0.0f);
    EXPECT_LT(SourceOf(old).Volume(), 0.8f);
    EXPECT_TRUE(old->Owner().ActiveFlag());
    // At frame 119 the old emitter is still in use; frame 120 completes the two-second fade and
    // sends it back to the pool.
    Frames(59);
    EXPECT_TRUE(old->Owner().ActiveFlag());
    Frames(1);
    EXPECT_FALSE(old->Owner().ActiveFlag()) << "pooled once silent";
    EXPECT_EQ(SourceOf(old).Volume(), 0.0f);
    EXPECT_EQ(Idle(), 9u);
    EXPECT_TRUE(next->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(NewTrack, MusicCrossFadeTest,
                         ::testing::Values(CrossFadeCase{"TrackB", 40.0}, CrossFadeCase{"TrackC", 0.0}));

TEST_F(AudioManagerTest, StopMusicStopsAtOnceOnlyOnceAndTheNextTrackStartsFromZero) {
    Music("TrackA");
    RunSeconds(40);
    // A stop cuts the sound without a fade and drops the position. After a cross-fade TrackB would
    // begin at 40 seconds, but here it begins at 0, still rising from silence over one second.
    EXPECT_TRUE(music->RaiseStopEvent(AudioCueKey::Invalid));
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(manager->CurrentMusic(), nullptr);
    EXPECT_FALSE(music->RaiseStopEvent(AudioCueKey::Invalid));
    Music("TrackB");
    SoundEmitter* next = manager->MusicSoundEmitter();
    EXPECT_NEAR(SourceOf(next).PlaybackTime(), 0.0, 1e-9);
    EXPECT_EQ(SourceOf(next).Volume(), 0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(SourceOf(next).Volume(), 0.8f);
    EXPECT_EQ(Busy().size(), 1u) << "the stopped track's emitter went back to the pool";
    EXPECT_EQ(Idle(), 9u);
}

TEST_F(AudioManagerTest, TimelineInterruptsMusicStopsIt) {
    Music("TrackA");
    Frames(10);
    // No frame runs before the check, so the call has to cut the music at once rather than fade
    // it.
    manager->TimelineInterruptsMusic();
    EXPECT_EQ(Playing(), 0);
}

struct VolumeCase {
    float normalized;
    // Twenty times the base-ten logarithm of the normalized volume: 0.5 gives about -6.0206, 0.1
    // gives -20 and 0 gives minus infinity.
    float decibels;
};

class VolumeMappingTest : public AudioManagerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeMappingTest, ChannelsStoreTheVolumeAndWriteTwentyLogTen) {
    const VolumeCase& c = GetParam();
    Asset<game::FloatEventChannelSO>("channels/SfxVolume")->RaiseEvent(c.normalized);
    Asset<game::FloatEventChannelSO>("channels/MusicVolume")->RaiseEvent(c.normalized);
    Asset<game::FloatEventChannelSO>("channels/MasterVolume")->RaiseEvent(c.normalized);
    // The fields keep the normalized value exactly as it was raised; only the mixer receives
    // decibels.
    EXPECT_EQ(manager->_sfxVolume, c.normalized);
    EXPECT_EQ(manager->_musicVolume, c.normalized);
    EXPECT_EQ(manager->_masterVolume, c.normalized);
    for (const char* name : {"SFXVolume", "MusicVolume", "MasterVolume"}) {
        // None of the cases expects 1, so a read that left the variable untouched would fail the
        // comparison.
        float dB = 1.0f;
        ASSERT_TRUE(mixer->GetFloat(name, &dB));
        // Subtracting two equal infinities gives no number, so a comparison by tolerance cannot be
        // relied on for the muted case.
        if (std::isinf(c.decibels)) {
            EXPECT_EQ(dB, c.decibels) << name;
        } else {
            EXPECT_NEAR(dB, c.decibels, 1e-4) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, VolumeMappingTest,
                         ::testing::Values(VolumeCase{1.0f, 0.0f}, VolumeCase{0.5f, -6.0206f},
                                           VolumeCase{0.1f, -20.0f}, VolumeCase{0.01f, -40.0f},
                                           VolumeCase{0.0001f, -80.0f},
                                           VolumeCase{0.0f, -std::numeric_limits<float>::infinity()}));

TEST_F(AudioManagerTest, ReadingBackIsALinearMapOfMinus80To0AndNotTheInverse) {
    manager->ChangeSFXVolume(0.5f);
    // Writing 0.5 sets about -6.0206 dB. Reading maps -80 to 0 dB evenly onto 0 to 1, which gives
    // (80 - 6.0206) / 80 = 0.92474 and not 0.5.
    EXPECT_NEAR(manager->GetGroupVolume("SFXVolume"), 0.92474f, 1e-5);
    manager->SetGroupVolume("MusicVolume", 0.0001f);
    EXPECT_NEAR(manager->GetGroupVolume("MusicVolume"), 0.0f, 1e-5);
    manager->SetGroupVolume("MasterVolume", 1.0f);
    EXPECT_EQ(manager->GetGroupVolume("MasterVolume"), 1.0f);
    EXPECT_EQ(Log().Count(game::AudioManager::kParameterNotFound), 0u);
}

TEST_F(AudioManagerTest, AMissingParameterIsAnErrorAndReadsAsZero) {
    float before = 0.0f;
    ASSERT_TRUE(mixer->GetFloat("SFXVolume", &before));
    manager->SetGroupVolume("VoiceVolume", 0.5f);
    EXPECT_EQ(Log().Count(game::AudioManager::kParameterNotFound, engine::LogLevel::Error), 1u);
    EXPECT_EQ(manager->GetGroupVolume("VoiceVolume"), 0.0f);
    // The count covers both calls, since reading the missing parameter logs an error just as
    // setting it did.
    EXPECT_EQ(Log().Count(game::AudioManager::kParameterNotFound, engine::LogLevel::Error), 2u);
    // Starts at a different value than `before`, so the two cannot match merely because neither
    // was written.
    float after = 1.0f;
    ASSERT_TRUE(mixer->GetFloat("SFXVolume", &after));
    EXPECT_EQ(after, before) << "the mixer is unchanged";
}

TEST_F(AudioManagerTest, NoVolumeIsAppliedAtCreationButTheStoredOnesCanBeReapplied) {
    float dB = 1.0f;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", &dB));
    EXPECT_EQ(dB, 0.0f) << "the authored level";
    // Setting the fields alone does not reach the mixer; ApplyStoredVolumes converts them to
    // decibels and writes them.
    manager->_musicVolume = 0.1f;
    manager->_masterVolume = 0.5f;
    manager->ApplyStoredVolumes();
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", &dB));
    EXPECT_NEAR(dB, -20.0f, 1e-4);
    ASSERT_TRUE(mixer->GetFloat("MasterVolume", &dB));
    EXPECT_NEAR(dB, -6.0206f, 1e-4);
}

TEST_F(AudioManagerTest, SwitchedOffAndOnAgainItHandlesEachRequestOnceAndItsLoopsStayStoppable) {
    manager->SetEnabled(false);
    EXPECT_EQ(Busy().size(), 0u);
    EXPECT_FALSE(sfx->RaiseStopEvent(AudioCueKey(0, Cue("Loop")))) << "nobody hears while it is off";
    // If switching off left subscriptions behind, Blip below would be handled more than once,
    // answer with a number above 0 and occupy more than one emitter.
    manager->SetEnabled(true);
    manager->SetEnabled(false);
    manager->SetEnabled(true);

    const AudioCueKey blip = Effect("Blip");
    EXPECT_EQ(blip.Value, 0) << "one key per request";
    EXPECT_EQ(Busy().size(), 1u);
    const AudioCueKey loop = Effect("Loop");
    EXPECT_EQ(loop.Value, 1);
    ASSERT_EQ(Busy().size(), 2u);
    EXPECT_TRUE(sfx->RaiseStopEvent(loop));
    EXPECT_EQ(Busy().size(), 1u) << "the loop's only emitter is back in the pool";
    // Blip needs no stop, as its 2-second clip ends by itself in this time.
    RunSeconds(10);
    EXPECT_EQ(Playing(), 0);

    // The volume channels have to be subscribed again too, not just the request channels.
    Asset<game::FloatEventChannelSO>("channels/SfxVolume")->RaiseEvent(0.5f);
    EXPECT_FLOAT_EQ(manager->_sfxVolume, 0.5f);
}

}  // namespace
}  // namespace qm::test
