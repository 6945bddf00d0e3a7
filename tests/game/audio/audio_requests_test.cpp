/*
 * Tests the asking side of audio: the request channel and the two components that raise requests
 * on it. The channel tests boot without a manager and subscribe Listener objects in its place; the
 * component tests run against the real manager and mostly look at the emitters it uses. Components
 * are filled in on an inactive object that is activated last. A Listener is a local variable, so
 * each test that subscribes one also unsubscribes it before it returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/audio/audio_cue.h"
#include "game/audio/audio_player.h"
#include "game/boot/game_scene_so.h"
#include "game/core/void_event_channel_so.h"
#include "tests/game/audio/audio_fixture.h"

namespace qm::test {
namespace {

using game::AudioCueKey;

// Stands in for the audio manager on a channel: notes each request and answers as told.
struct Listener {
    // Holds one text for each recorded request in the order of arrival, so a single comparison
    // checks both arguments and order.
    std::vector<std::string> heard;
    // Differs from the 99 that PlayOther returns, so the number tells which listener's answer came
    // back.
    AudioCueKey playAnswer{7, nullptr};
    bool stopAnswer = true;

    AudioCueKey Play(game::AudioCueSO* cue, game::AudioConfigurationSO* config, glm::vec3 at) {
        // A missing cue or configuration is written as "-", so `play - Music (0, 0, 0)` means a
        // request without a cue.
        heard.push_back(fmt::format("play {} {} ({}, {}, {})", cue ? cue->Name() : "-",
                                    config ? config->Name() : "-", at.x, at.y, at.z));
        return playAnswer;
    }
    bool Stop(AudioCueKey key) {
        heard.push_back(fmt::format("stop {}", key.Value));
        return stopAnswer;
    }
    bool Finish(AudioCueKey key) {
        heard.push_back(fmt::format("finish {}", key.Value));
        // Finish shares the stop answer; it has no setting of its own.
        return stopAnswer;
    }
    // Has the signature the play event needs but records nothing, so `heard` shows only what went
    // through Play.
    AudioCueKey PlayOther(game::AudioCueSO*, game::AudioConfigurationSO*, glm::vec3) { return {99, nullptr}; }
};

class AudioChannelTest : public AudioContentFixture {
  protected:
    void SetUp() override {
        AudioContentFixture::SetUp();
        // Leaves the manager out of the scene, so nobody listens on the channels until a test
        // subscribes.
        Boot(false);
    }
};

TEST_F(AudioChannelTest, NobodyListeningWarnsAndAnswersInvalidOrFalse) {
    EXPECT_EQ(sfx->RaisePlayEvent(Cue("Blip"), sfxConfig, {}), AudioCueKey::Invalid);
    EXPECT_EQ(
        Log().Count(game::AudioCueEventChannelSO::PlayNobodyListening("Blip"), engine::LogLevel::Warning),
        1u);
    EXPECT_TRUE(Log().Contains("requested  for Blip, but nobody picked it up"))
        << "two blanks before \"for\"";
    EXPECT_FALSE(sfx->RaiseStopEvent(AudioCueKey(1, Cue("Blip"))));
    EXPECT_EQ(Log().Count(game::AudioCueEventChannelSO::kStopNobodyListening, engine::LogLevel::Warning), 1u);
    EXPECT_FALSE(sfx->RaiseFinishEvent(AudioCueKey(1, Cue("Blip"))));
    EXPECT_EQ(Log().Count(game::AudioCueEventChannelSO::kFinishNobodyListening, engine::LogLevel::Warning),
              1u);
}

TEST_F(AudioChannelTest, ArgumentsPassUnchangedAndTheLastListenerAnswers) {
    Listener first;
    Listener second;
    second.stopAnswer = false;
    sfx->OnAudioCuePlayRequested.Subscribe(&first, &Listener::Play);
    sfx->OnAudioCuePlayRequested.Subscribe(&second, &Listener::PlayOther);
    sfx->OnAudioCueStopRequested.Subscribe(&first, &Listener::Stop);
    sfx->OnAudioCueStopRequested.Subscribe(&second, &Listener::Stop);
    // Both listeners are called, but the result is the 99 of the one subscribed last, not the 7 of
    // the first.
    EXPECT_EQ(sfx->RaisePlayEvent(Cue("Blip"), sfxConfig, {1, 2, 3}).Value, 99);
    // The first listener answers true and the second false, so false shows again that the last
    // answer counts.
    EXPECT_FALSE(sfx->RaiseStopEvent(AudioCueKey(4, nullptr)));
    EXPECT_EQ(first.heard, (std::vector<std::string>{"play Blip Sfx (1, 2, 3)", "stop 4"}));
    EXPECT_EQ(second.heard, (std::vector<std::string>{"stop 4"}));
    sfx->OnAudioCuePlayRequested.Unsubscribe(&second, &Listener::PlayOther);
    // With the second listener gone the first is the last one left, and its 7 comes through.
    EXPECT_EQ(sfx->RaisePlayEvent(Cue("Blip"), sfxConfig, {}).Value, 7);
    sfx->OnAudioCuePlayRequested.Unsubscribe(&first, &Listener::Play);
    sfx->OnAudioCueStopRequested.Unsubscribe(&first, &Listener::Stop);
    sfx->OnAudioCueStopRequested.Unsubscribe(&second, &Listener::Stop);
}

// An AudioCue on an object at (3, 0, 4) of scene "Main", on the manager's effects channel.
class AudioCueComponentTest : public AudioManagerFixture {
  protected:
    game::AudioCue& MakeCue(const std::string& cue, bool playOnStart) {
        engine::SceneObject& object = E().Scenes().ActiveScene()->CreateObject("Speaker");
        // Kept inactive until the fields are set, so that the component does not start before it
        // has a cue and a channel.
        object.SetActive(false);
        object.GetTransform().SetPosition({3, 0, 4});
        auto& component = object.Attach<game::AudioCue>();
        component._audioCue.Reset(Cue(cue));
        component._playOnStart = playOnStart;
        component._audioCueEventChannel.Reset(sfx);
        component._audioConfiguration.Reset(sfxConfig);
        object.SetActive(true);
        return component;
    }
};

TEST_F(AudioCueComponentTest, PlayOnStartPlaysOneSecondAfterStartAtTheObject) {
    game::AudioCue& cue = MakeCue("Loop", true);
    // The first frame starts the component, and the one-second wait runs from there. Nothing plays
    // through frame 60; the cue begins on frame 61.
    Frames(1);
    ASSERT_TRUE(cue.HasStarted());
    cue.Owner().GetTransform().SetPosition({9, 9, 9});
    Frames(59);
    EXPECT_EQ(cue.controlKey, AudioCueKey::Invalid);
    EXPECT_TRUE(Busy().empty());
    Frames(1);
    EXPECT_EQ(cue.controlKey, AudioCueKey(0, Cue("Loop")));
    ASSERT_EQ(Busy().size(), 1u);
    EXPECT_EQ(Busy()[0]->Owner().GetTransform().Position(), glm::vec3(9, 9, 9)) << "where the object is then";
}

TEST_F(AudioCueComponentTest, DisabledHalfASecondAfterStartItNeverPlays) {
    game::AudioCue& cue = MakeCue("Loop", true);
    // One frame to start plus half a second of waiting. Switching off drops the pending play, and
    // switching on again does not begin a new wait.
    Frames(31);
    cue.SetEnabled(false);
    cue.SetEnabled(true);
    RunSeconds(3);
    EXPECT_EQ(cue.controlKey, AudioCueKey::Invalid);
    EXPECT_TRUE(Busy().empty());
    EXPECT_EQ(Playing(), 0);
}

TEST_F(AudioCueComponentTest, DisablingStopsTheLoopItStartedAndKeepsTheKey) {
    game::AudioCue& cue = MakeCue("Loop", false);
    // A direct call has no one-second wait, so the key can be read straight away.
    cue.PlayAudioCue();
    const AudioCueKey key = cue.controlKey;
    ASSERT_EQ(key.Value, 0);
    RunSeconds(2);
    cue.SetEnabled(false);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Idle(), 10u);
    EXPECT_EQ(cue.controlKey, key) << "a successful stop leaves the key";
    // The key is still held but the manager no longer knows it, and it is this refusal that makes
    // the component reset it.
    cue.StopAudioCue();
    EXPECT_EQ(cue.controlKey, AudioCueKey::Invalid) << "the next stop is refused and forgets it";
}

TEST_F(AudioCueComponentTest, FinishLetsTheLoopEndAndARefusedFinishForgetsTheKey) {
    game::AudioCue& cue = MakeCue("Loop", false);
    cue.PlayAudioCue();
    cue.FinishAudioCue();
    EXPECT_EQ(cue.controlKey.Value, 0);
    // Five seconds outlast the 4-second pass, so the emitter is back in the pool and the second
    // finish no longer finds its key.
    RunSeconds(5);
    EXPECT_EQ(Idle(), 10u);
    cue.FinishAudioCue();
    EXPECT_EQ(cue.controlKey, AudioCueKey::Invalid);
    EXPECT_EQ(Log().Count(game::AudioManager::kFinishNotFound), 1u);
}

TEST_F(AudioCueComponentTest, WithoutAKeyNothingIsRaised) {
    game::AudioCue& cue = MakeCue("Loop", false);
    // Subscribed next to the manager, purely to record what the component raises.
    Listener listener;
    sfx->OnAudioCueStopRequested.Subscribe(&listener, &Listener::Stop);
    sfx->OnAudioCueFinishRequested.Subscribe(&listener, &Listener::Finish);
    cue.StopAudioCue();
    cue.FinishAudioCue();
    // Disabling stops a sound whose key is held, so it is one of the calls that must stay quiet
    // without a key.
    cue.SetEnabled(false);
    EXPECT_TRUE(listener.heard.empty());
    sfx->OnAudioCueStopRequested.Unsubscribe(&listener, &Listener::Stop);
    sfx->OnAudioCueFinishRequested.Unsubscribe(&listener, &Listener::Finish);
}

// AudioPlayers in scene "Main" on the scene-ready channel, with and without a scene description.
class AudioPlayerTest : public AudioManagerFixture {
  protected:
    // Pass null for a player without a scene description. `ready` must already be loaded, which
    // SetUp takes care of.
    game::AudioPlayer& MakePlayer(game::GameSceneSO* scene) {
        engine::SceneObject& object = E().Scenes().ActiveScene()->CreateObject("Player");
        object.SetActive(false);
        auto& player = object.Attach<game::AudioPlayer>();
        player._thisSceneSO.Reset(scene);
        player._musicAudioConfig.Reset(musicConfig);
        player._uiSfxAudioConfig.Reset(sfxConfig);
        player._onSceneReady.Reset(ready);
        player._playMusicOn.Reset(music);
        player.playSfxOn.Reset(sfx);
        object.SetActive(true);
        return player;
    }
    void SetUp() override {
        AudioManagerFixture::SetUp();
        // Assets load on first use, so they may be written after boot.
        WriteContent("assets/channels/SceneReady.json", R"({"type": "VoidEventChannelSO"})");
        WriteContent(
            "assets/scenes/Menu.json",
            R"({"type": "GameSceneSO", "fields": {"sceneName": "Main", "musicTrack": "asset:audio/cues/TrackB"}})");
        // Differs from Menu only in lacking a track, so a player using it asks for music with a
        // null cue.
        WriteContent("assets/scenes/Silent.json",
                     R"({"type": "GameSceneSO", "fields": {"sceneName": "Main"}})");
        ready = Asset<game::VoidEventChannelSO>("channels/SceneReady");
    }
    // Shared by the players a test makes, so one raise reaches every enabled one.
    game::VoidEventChannelSO* ready = nullptr;
};

TEST_F(AudioPlayerTest, SceneReadyStartsTheScenesTrackOnTheMusicChannel) {
    MakePlayer(Asset<game::GameSceneSO>("scenes/Menu"));
    // Creating the player asks for nothing by itself; the music waits for the scene-ready event.
    EXPECT_EQ(manager->CurrentMusic(), nullptr);
    ready->RaiseEvent();
    EXPECT_EQ(manager->CurrentMusic(), Cue("TrackB"));
    // The output group shows that the player passed its music configuration and not the one for
    // interface effects.
    EXPECT_EQ(SourceOf(manager->MusicSoundEmitter()).OutputAudioMixerGroup(),
              musicConfig->OutputAudioMixerGroup.Get());
}

TEST_F(AudioPlayerTest, WithoutSceneDescriptionOrWhileDisabledNoMusicIsAsked) {
    Listener listener;
    music->OnAudioCuePlayRequested.Subscribe(&listener, &Listener::Play);
    MakePlayer(nullptr);
    game::AudioPlayer& disabled = MakePlayer(Asset<game::GameSceneSO>("scenes/Menu"));
    disabled.SetEnabled(false);
    ready->RaiseEvent();
    EXPECT_TRUE(listener.heard.empty());
    MakePlayer(Asset<game::GameSceneSO>("scenes/Silent"));
    // Three players exist by now, but only the newest asks: one has no scene description and
    // another is disabled.
    ready->RaiseEvent();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"play - Music (0, 0, 0)"}))
        << "a scene without music asks with no cue";
    // The manager hears the same request and refuses it because it carries no cue.
    EXPECT_EQ(manager->CurrentMusic(), nullptr);
    music->OnAudioCuePlayRequested.Unsubscribe(&listener, &Listener::Play);
}

TEST_F(AudioPlayerTest, InterfaceEffectsPlayWithTheInterfaceConfigurationAtTheOrigin) {
    game::AudioPlayer& player = MakePlayer(nullptr);
    player.PlayUISfx(Cue("Blip"));
    ASSERT_EQ(Busy().size(), 1u);
    EXPECT_EQ(Busy()[0]->Owner().GetTransform().Position(), glm::vec3(0.0f));
    // Matches the group of the effects configuration that MakePlayer assigned for interface
    // sounds.
    EXPECT_EQ(SourceOf(Busy()[0]).OutputAudioMixerGroup(), sfxConfig->OutputAudioMixerGroup.Get());
    // Blip lasts 2 seconds, so its emitter has been returned by then.
    RunSeconds(3);
    EXPECT_TRUE(Busy().empty());
}

}  // namespace
}  // namespace qm::test
