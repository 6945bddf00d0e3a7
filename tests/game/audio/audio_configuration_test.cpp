/*
 * Checks that AudioConfigurationSO copies its settings onto an audio source, both with its
 * defaults and with values read from a content file. Each test on a source first gives it a state
 * of its own and calls ApplyTo, then reads the source back. The remaining tests cover the
 * priority, which is a plain number that also has named levels.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/audio/audio_configuration_so.h"
#include "tests/game/audio/audio_fixture.h"

namespace qm::test {
namespace {

using engine::AudioRolloffMode;
using game::AudioConfigurationSO;
using game::PriorityLevel;

class AudioConfigurationTest : public AudioContentFixture {
  protected:
    void SetUp() override {
        AudioContentFixture::SetUp();
        Boot(false);
        source = &E().Scenes().ActiveScene()->CreateObject("Speaker").Attach<engine::AudioSource>();
        // Turned off so that playback cannot start on its own. The check that ApplyTo leaves the
        // source silent depends on it.
        source->SetPlayOnAwake(false);
    }
    engine::AudioSource* source = nullptr;
};

TEST_F(AudioConfigurationTest, ANewConfigurationSetsTheDocumentedDefaults) {
    // Start from settings unlike every default, so each line below proves a write.
    source->SetVolume(0.3f);
    source->SetPitch(2.0f);
    source->SetPanStereo(0.5f);
    source->SetSpatialBlend(0.0f);
    source->SetReverbZoneMix(0.2f);
    source->SetDopplerLevel(3.0f);
    source->SetSpread(90.0f);
    source->SetRolloffMode(AudioRolloffMode::Linear);
    source->SetMinDistance(3.0f);
    source->SetMaxDistance(90.0f);
    source->SetPriority(7);
    source->SetMute(true);
    source->SetBypassEffects(true);
    source->SetBypassListenerEffects(true);
    source->SetBypassReverbZones(true);
    source->SetIgnoreListenerVolume(true);
    source->SetIgnoreListenerPause(true);
    // This group lives only as long as the test body. ApplyTo replaces the source's pointer to it
    // with null, so the source is not left pointing at it when the test ends.
    engine::AudioMixerGroup group;
    source->SetOutputAudioMixerGroup(&group);

    // A temporary is enough, because the source holds the values itself once the call returns.
    AudioConfigurationSO().ApplyTo(*source);

    EXPECT_EQ(source->Volume(), 1.0f);
    EXPECT_EQ(source->Pitch(), 1.0f);
    EXPECT_EQ(source->PanStereo(), 0.0f);
    EXPECT_EQ(source->SpatialBlend(), 1.0f);
    EXPECT_EQ(source->ReverbZoneMix(), 1.0f);
    EXPECT_EQ(source->DopplerLevel(), 1.0f);
    EXPECT_EQ(source->Spread(), 0.0f);
    EXPECT_EQ(source->RolloffMode(), AudioRolloffMode::Logarithmic);
    EXPECT_FLOAT_EQ(source->MinDistance(), 0.1f);
    EXPECT_EQ(source->MaxDistance(), 50.0f);
    EXPECT_EQ(source->Priority(), 128);
    EXPECT_FALSE(source->Mute());
    EXPECT_FALSE(source->BypassEffects());
    EXPECT_FALSE(source->BypassListenerEffects());
    EXPECT_FALSE(source->BypassReverbZones());
    EXPECT_FALSE(source->IgnoreListenerVolume());
    EXPECT_FALSE(source->IgnoreListenerPause());
    EXPECT_EQ(source->OutputAudioMixerGroup(), nullptr);
}

TEST_F(AudioConfigurationTest, AuthoredValuesReachTheSourceButClipLoopPositionAndPlayStateStay) {
    // The file has to be written before Asset asks for it. The priority is given as a level name
    // and must arrive as the number 194, and each other setting here differs from its default.
    WriteContent("assets/audio/configs/Odd.json", R"({"type": "AudioConfigurationSO", "fields": {
        "OutputAudioMixerGroup": "asset:audio/mixer/Effects", "_priorityLevel": "Low", "Mute": true,
        "Volume": 0.25, "Pitch": -1.5, "PanStereo": -0.75, "ReverbZoneMix": 1.1, "SpatialBlend": 0.4,
        "RolloffMode": "Linear", "MinDistance": 2, "MaxDistance": 80, "Spread": 270, "DopplerLevel": 4.5,
        "BypassEffects": true, "BypassListenerEffects": true, "BypassReverbZones": true,
        "IgnoreListenerVolume": true, "IgnoreListenerPause": true}})");
    const auto* config = Asset<AudioConfigurationSO>("audio/configs/Odd");
    ASSERT_NE(config, nullptr);
    engine::AudioClip* clip = ClipNamed("Two");
    // Clip, loop and position do not belong to the configuration. They are set to recognisable
    // values so that a stray write by ApplyTo would show.
    source->SetClip(clip);
    source->SetLoop(true);
    source->Owner().GetTransform().SetPosition({4, 5, 6});

    config->ApplyTo(*source);

    EXPECT_EQ(source->OutputAudioMixerGroup(), Asset<engine::AudioMixerGroup>("audio/mixer/Effects"));
    EXPECT_EQ(source->Priority(), 194);
    EXPECT_TRUE(source->Mute());
    // Values such as 0.25 and -1.5 are exact in binary and are compared with EXPECT_EQ. 1.1 and
    // 0.4 are not, so those two use the tolerant comparison.
    EXPECT_EQ(source->Volume(), 0.25f);
    EXPECT_EQ(source->Pitch(), -1.5f);
    EXPECT_EQ(source->PanStereo(), -0.75f);
    EXPECT_FLOAT_EQ(source->ReverbZoneMix(), 1.1f);
    EXPECT_FLOAT_EQ(source->SpatialBlend(), 0.4f);
    EXPECT_EQ(source->RolloffMode(), AudioRolloffMode::Linear);
    EXPECT_EQ(source->MinDistance(), 2.0f);
    EXPECT_EQ(source->MaxDistance(), 80.0f);
    EXPECT_EQ(source->Spread(), 270.0f);
    EXPECT_EQ(source->DopplerLevel(), 4.5f);
    EXPECT_TRUE(source->BypassEffects());
    EXPECT_TRUE(source->BypassListenerEffects());
    EXPECT_TRUE(source->BypassReverbZones());
    EXPECT_TRUE(source->IgnoreListenerVolume());
    EXPECT_TRUE(source->IgnoreListenerPause());

    EXPECT_EQ(source->Clip(), clip);
    EXPECT_TRUE(source->Loop());
    EXPECT_EQ(source->Owner().GetTransform().Position(), glm::vec3(4, 5, 6));
    // Applying a configuration must not start playback, even with a clip set and looping on.
    EXPECT_FALSE(source->IsPlaying());
}

// The number passed to SetPriority and the number expected back.
struct PriorityCase {
    int written;
    int read;
};

class PriorityTest : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(PriorityTest, WritingPriorityKeepsAnyNumber) {
    AudioConfigurationSO config;
    // The number is kept as given: -7 and 1000 lie outside the named levels and are not clamped,
    // and 100 is not moved to a nearby level such as 128.
    config.SetPriority(GetParam().written);
    EXPECT_EQ(config.Priority(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Numbers, PriorityTest,
                         ::testing::Values(PriorityCase{100, 100}, PriorityCase{0, 0}, PriorityCase{194, 194},
                                           PriorityCase{256, 256}, PriorityCase{-7, -7},
                                           PriorityCase{1000, 1000}));

TEST(PriorityLevelTest, NamedLevelsAreThePrioritiesThemselves) {
    AudioConfigurationSO config;
    EXPECT_EQ(config.Priority(), 128) << "Standard by default";
    // The enumerators' own values are the priorities, so a level turns into a number by a cast
    // without a lookup table. Renumbering or reordering them would change the priority that
    // authored level names produce. The steps are not all even: Low is 194, not 192.
    const std::pair<PriorityLevel, int> levels[] = {{PriorityLevel::Highest, 0},
                                                    {PriorityLevel::High, 64},
                                                    {PriorityLevel::Standard, 128},
                                                    {PriorityLevel::Low, 194},
                                                    {PriorityLevel::VeryLow, 256}};
    for (const auto& [level, number] : levels) {
        EXPECT_EQ(static_cast<int>(level), number);
    }
}

}  // namespace
}  // namespace qm::test
