/*
 * Drives the audio manager through its awkward cases: outdated keys, finish and stop in unusual
 * orders, cues without clips, requests lacking a track or configuration, and a pool that cannot
 * make emitters. The tests raise requests on the channels, let frames pass and then inspect the
 * emitters, the pool and the log. Two rules recur: a key acts only on the sounds of its own
 * request, and an emitter returns to the pool exactly once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/audio_manager.h"
#include "tests/game/audio/audio_fixture.h"

namespace qm::test {
namespace {

using game::AudioCueKey;
using game::SoundEmitter;

// Faults of the straightforward design that the manager, emitter and pool avoid.
using AudioManagerMendsTest = AudioManagerFixture;

// Blip lasts 2 seconds, so after 3 its emitter is idle again and Loop gets the same one. The old
// key now belongs to a finished request and must miss, although the emitter it once led to is
// busy.
TEST_F(AudioManagerMendsTest, AStaleKeyIsNotFoundAndLeavesTheEmitterServingAnotherCue) {
    const AudioCueKey blip = Effect("Blip");
    SoundEmitter* emitter = Busy().at(0);
    RunSeconds(3);
    ASSERT_EQ(Idle(), 10u);
    const AudioCueKey loop = Effect("Loop");
    ASSERT_EQ(Busy().at(0), emitter) << "the pool hands out the emitter returned last";

    EXPECT_FALSE(sfx->RaiseStopEvent(blip));
    EXPECT_TRUE(emitter->IsPlaying());
    // Four is Loop's only clip, so the emitter still serves the second request.
    EXPECT_EQ(emitter->GetClip(), ClipNamed("Four"));
    EXPECT_FALSE(sfx->RaiseFinishEvent(blip));
    EXPECT_TRUE(emitter->IsLooping());
    EXPECT_TRUE(sfx->RaiseStopEvent(loop));
    EXPECT_EQ(Idle(), 10u);
    EXPECT_TRUE(StackIsUnique());
}

struct OnceCase {
    std::string name;
    const char* cue;
    // What is asked, in order: 'f' finish, 's' stop, 'w' wait 5 s.
    std::string steps;
    // The answer to the last 's' step; it is also false when the steps contain no stop.
    bool lastStopFound;
};

// WithParamInterface adds only the parameter. The fixture already derives from the framework's
// Test class, and TestWithParam would bring in a second one.
class EmitterPooledOnceTest : public AudioManagerMendsTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(EmitterPooledOnceTest, EveryEmitterGoesBackExactlyOnce) {
    const OnceCase& c = GetParam();
    const AudioCueKey key = Effect(c.cue);
    // Half a second in, both cues used by the cases are still playing: Pair lasts 2 seconds and
    // one pass of Loop lasts 4.
    Frames(30);
    bool stopFound = false;
    for (char step : c.steps) {
        if (step == 'f') {
            sfx->RaiseFinishEvent(key);
        } else if (step == 's') {
            stopFound = sfx->RaiseStopEvent(key);
        } else {
            RunSeconds(5);
        }
    }
    // Lets whatever still sounds run out; a loop asked to finish at half a second has 3.5 seconds
    // of its pass left.
    RunSeconds(10);
    EXPECT_EQ(stopFound, c.lastStopFound);
    EXPECT_EQ(Idle(), 10u);
    EXPECT_TRUE(StackIsUnique());
    EXPECT_TRUE(Busy().empty());
    EXPECT_EQ(manager->Vault().Count(), 0u);
    // Two emitters handed out now must be two different ones.
    Effect("Pair");
    const std::vector<SoundEmitter*> busy = Busy();
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_NE(busy[0], busy[1]);
}

// With "fs" the stop comes while Loop is still playing out its pass, so it is found. With "fws"
// the 5-second wait outlasts that pass, the emitter is already pooled and the stop finds nothing.
INSTANTIATE_TEST_SUITE_P(Requests, EmitterPooledOnceTest,
                         ::testing::Values(OnceCase{"FinishOnANonLoopingCue", "Pair", "fw", false},
                                           OnceCase{"StopAfterANaturalEnd", "Pair", "ws", false},
                                           OnceCase{"FinishThenStopOfALoop", "Loop", "fs", true},
                                           OnceCase{"FinishThenStopAfterTheEnd", "Loop", "fws", false},
                                           OnceCase{"FinishTwiceOfALoop", "Loop", "ffw", false},
                                           OnceCase{"StopThenFinish", "Loop", "sf", true}),
                         [](const auto& p) { return p.param.name; });

TEST_F(AudioManagerMendsTest, AnEmptyCuePlaysNothingWithAWarningNamingIt) {
    const AudioCueKey key = Effect("Empty");
    EXPECT_EQ(key.Value, 0) << "still a new key";
    EXPECT_TRUE(Busy().empty());
    EXPECT_EQ(Log().Count("The AudioCue Empty has no audio clips", engine::LogLevel::Warning), 1u);
    EXPECT_FALSE(sfx->RaiseStopEvent(key));
    // The empty cue used up number 0, so the next request gets 1 even though nothing played.
    EXPECT_EQ(Effect("Blip").Value, 1);
}

TEST_F(AudioManagerMendsTest, AnEmptyMusicCueFadesTheOldTrackOutAndPlaysSilence) {
    Music("TrackA");
    RunSeconds(3);
    SoundEmitter* old = manager->MusicSoundEmitter();
    Music("Empty");
    EXPECT_GE(Log().Count("The AudioCue Empty has no audio clips", engine::LogLevel::Warning), 1u);
    // Unlike an effect, an empty music cue does take an emitter. It has no clip and stays current
    // until the next track replaces it.
    SoundEmitter* silent = manager->MusicSoundEmitter();
    ASSERT_NE(silent, nullptr);
    EXPECT_NE(silent, old);
    EXPECT_EQ(silent->GetClip(), nullptr);
    EXPECT_FALSE(silent->IsPlaying());
    // Longer than the two-second fade-out of the old track.
    RunSeconds(3);
    EXPECT_FALSE(old->Owner().ActiveFlag()) << "the old track faded out and was pooled";
    EXPECT_EQ(Playing(), 0);
    Music("TrackB");
    EXPECT_TRUE(manager->MusicSoundEmitter()->IsPlaying());
    EXPECT_EQ(Busy().size(), 1u) << "the silent emitter went back";
}

TEST_F(AudioManagerMendsTest, AMusicRequestWithoutATrackKeepsTheCurrentMusic) {
    Music("TrackA");
    RunSeconds(3);
    SoundEmitter* current = manager->MusicSoundEmitter();
    // A missing cue is refused and changes nothing, whereas a cue without clips replaces the
    // current track.
    EXPECT_EQ(music->RaisePlayEvent(nullptr, musicConfig, {}), AudioCueKey::Invalid);
    EXPECT_EQ(manager->MusicSoundEmitter(), current);
    EXPECT_EQ(manager->CurrentMusic(), Cue("TrackA"));
    // A fade-out takes two seconds, so one begun by mistake would show up in the volume by now.
    RunSeconds(3);
    EXPECT_TRUE(current->IsPlaying());
    EXPECT_FLOAT_EQ(SourceOf(current).Volume(), 0.8f);
    EXPECT_EQ(Busy().size(), 1u);
}

TEST_F(AudioManagerMendsTest, RequestsWithoutConfigurationAreRefusedWithAnError) {
    Music("TrackA");
    // A refused effect still gets a numbered key, while refused music answers Invalid.
    const AudioCueKey key = sfx->RaisePlayEvent(Cue("Pair"), nullptr, {});
    EXPECT_EQ(key.Value, 0);
    EXPECT_EQ(Busy().size(), 1u) << "only the music";
    EXPECT_EQ(music->RaisePlayEvent(Cue("TrackB"), nullptr, {}), AudioCueKey::Invalid);
    // One error for the effect and one for the music request.
    EXPECT_EQ(Log().Count(game::AudioManager::kNoConfiguration, engine::LogLevel::Error), 2u);
    EXPECT_EQ(manager->CurrentMusic(), Cue("TrackA"));
    RunSeconds(3);
    EXPECT_TRUE(manager->MusicSoundEmitter()->IsPlaying());
}

// A manager whose pool has no factory: nothing can be made, and every request copes.
class AudioManagerWithoutFactoryTest : public AudioContentFixture {};

TEST_F(AudioManagerWithoutFactoryTest, RequestsPlayNothingAndNothingBreaks) {
    // Has to be set before Boot, which writes the path into the scene and loads the pool from it.
    managerPool = "audio/LonelyPool";
    Boot(true, R"(, "_initialSize": 3)");
    ASSERT_NE(manager, nullptr);
    const std::string error = game::SoundEmitterPoolSO::NoFactoryMessage("LonelyPool");
    // The prewarm of three tries the factory once for each emitter, and each attempt logs its own
    // error.
    EXPECT_EQ(Log().Count(error, engine::LogLevel::Error), 3u);
    EXPECT_TRUE(pool->Available.empty());
    const AudioCueKey key = sfx->RaisePlayEvent(Cue("Pair"), sfxConfig, {});
    EXPECT_EQ(key.Value, 0);
    EXPECT_FALSE(sfx->RaiseStopEvent(key));
    EXPECT_EQ(music->RaisePlayEvent(Cue("TrackA"), musicConfig, {}), AudioCueKey::Invalid);
    EXPECT_EQ(manager->MusicSoundEmitter(), nullptr);
    EXPECT_EQ(manager->CurrentMusic(), nullptr);
    EXPECT_FALSE(music->RaiseStopEvent(AudioCueKey::Invalid));
    Frames(10);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Log().Count("exception"), 0u);
}

}  // namespace
}  // namespace qm::test
