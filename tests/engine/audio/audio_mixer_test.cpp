/*
 * Checks how mixer groups combine their volumes and how the result reaches playing sources. The
 * fixture writes a small group tree and a mixer as JSON and loads them through the asset database.
 * Tests then set decibels, by exposed parameter or on a group, and read back linear gains from the
 * group, from the audio system or from the voice settings in the null backend. Gains asked from
 * the first two answer at once, while the backend is read after a frame has run. The last tests
 * load faulty assets and look for the log messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/decibels.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/platform/log.h"
#include "tests/engine/audio/audio_scene_fixture.h"

namespace qm::test {
namespace {

using engine::AudioMixer;
using engine::AudioMixerGroup;

class AudioMixerTest : public AudioSceneTest {
  protected:
    void SetUp() override {
        // The base boots the engine that E() hands out further down, so it has to come first.
        AudioSceneTest::SetUp();
        Group("Master", "");
        Group("Music", "Master");
        Group("Effects", "Master");
        Group("Vehicles", "Effects");
        WriteContent("assets/audio/mixer/GameMixer.json", R"({"type": "AudioMixer", "fields": {
            "groups": ["asset:audio/mixer/Master", "asset:audio/mixer/Music", "asset:audio/mixer/Effects",
                       "asset:audio/mixer/Vehicles"],
            "exposedParameters": [{"name": "MasterVolume", "group": "asset:audio/mixer/Master"},
                                  {"name": "MusicVolume", "group": "asset:audio/mixer/Music"},
                                  {"name": "SFXVolume", "group": "asset:audio/mixer/Effects"}]}})");
        // Loaded after the group files are written, because the mixer's fields refer to them.
        // Vehicles has no exposed parameter, so tests change it through the group itself.
        mixer = E().Assets().Load<AudioMixer>("audio/mixer/GameMixer");
        ASSERT_NE(mixer, nullptr);
    }
    void Group(const std::string& name, const std::string& parent) {
        // An empty parent leaves the field out altogether, which makes the group a root. The
        // volume of 0 is in decibels and so means unchanged, not silent.
        const std::string parentField =
            parent.empty() ? "" : R"("parent": "asset:audio/mixer/)" + parent + R"(", )";
        WriteContent("assets/audio/mixer/" + name + ".json",
                     R"({"type": "AudioMixerGroup", "fields": {)" + parentField + R"("volume": 0}})");
    }
    // FindGroup gives null for an unknown name and this dereferences it, so pass only names of
    // groups created in SetUp.
    AudioMixerGroup& G(const std::string& name) { return *mixer->FindGroup(name); }

    AudioMixer* mixer = nullptr;
};

TEST_F(AudioMixerTest, TreeIsAuthoredThroughParents) {
    EXPECT_EQ(mixer->Root(), &G("Master"));
    EXPECT_EQ(G("Music").Parent(), &G("Master"));
    EXPECT_EQ(G("Vehicles").Parent(), &G("Effects"));
    EXPECT_EQ(mixer->FindGroup("Voices"), nullptr);
    EXPECT_EQ(Log().Count("audio mixer"), 0u);
}

struct ParameterCase {
    std::string name;
    float dB;
};

// WithParamInterface adds the parameter to a fixture that already derives from the test base;
// TestWithParam would bring in a second one.
class AudioMixerParameterTest : public AudioMixerTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(AudioMixerParameterTest, ReadsBackWhatWasSet) {
    const ParameterCase& c = GetParam();
    ASSERT_TRUE(mixer->SetFloat(c.name, c.dB));
    // Differs from all the values in the table, so a GetFloat that reports success without writing
    // is caught.
    float read = 12345.0f;
    ASSERT_TRUE(mixer->GetFloat(c.name, &read));
    // The exact match needs the decibels kept as they were set. By way of a gain, -80 dB would
    // become 0 and come back as minus infinity.
    EXPECT_EQ(read, c.dB);
}

// The index is part of the name because SFXVolume and MusicVolume occur twice and test names must
// be unique, as in SFXVolume2 and SFXVolume3.
INSTANTIATE_TEST_SUITE_P(
    Parameters, AudioMixerParameterTest,
    ::testing::Values(ParameterCase{"MasterVolume", 0.0f}, ParameterCase{"MusicVolume", -6.0206f},
                      ParameterCase{"SFXVolume", -80.0f}, ParameterCase{"SFXVolume", 6.0f},
                      ParameterCase{"MusicVolume", -std::numeric_limits<float>::infinity()}),
    [](const auto& p) { return p.param.name + std::to_string(p.index); });

TEST_F(AudioMixerTest, ParametersDriveTheirGroups) {
    mixer->SetFloat("MusicVolume", -20.0f);
    EXPECT_EQ(G("Music").VolumeDb(), -20.0f);
    EXPECT_EQ(G("Effects").VolumeDb(), 0.0f);
}

TEST_F(AudioMixerTest, UnknownParameterIsReportedAndChangesNothing) {
    EXPECT_FALSE(mixer->SetFloat("VoiceVolume", -10.0f));
    float dB = 3.0f;
    EXPECT_FALSE(mixer->GetFloat("VoiceVolume", &dB));
    // A failed read leaves the caller's variable alone, so a default put there beforehand
    // survives.
    EXPECT_EQ(dB, 3.0f);
    // One warning comes from SetFloat and one from GetFloat.
    EXPECT_EQ(Log().Count("no exposed parameter \"VoiceVolume\"", engine::LogLevel::Warning), 2u);
    EXPECT_FALSE(mixer->GetFloat("mastervolume", &dB)) << "names are case-sensitive";
}

TEST_F(AudioMixerTest, EffectiveGainIsTheProductDownTheTree) {
    mixer->SetFloat("MasterVolume", -6.0206f);
    mixer->SetFloat("SFXVolume", -20.0f);
    G("Vehicles").SetVolumeDb(-6.0206f);
    // A gain is 10^(dB/20), so -6.0206 dB is 0.5 and -20 dB is 0.1. Effects gets 0.5 * 0.1 = 0.05,
    // and Vehicles halves that to 0.025.
    EXPECT_NEAR(G("Master").EffectiveGain(), 0.5f, 1e-4f);
    EXPECT_NEAR(G("Music").EffectiveGain(), 0.5f, 1e-4f);
    EXPECT_NEAR(G("Effects").EffectiveGain(), 0.05f, 1e-5f);
    EXPECT_NEAR(G("Vehicles").EffectiveGain(), 0.025f, 1e-5f);
    mixer->SetFloat("MasterVolume", -80.0f);
    // Compared exactly, because -80 dB counts as zero; the bare formula would give 0.0001 and
    // leave a faint rest.
    EXPECT_EQ(G("Vehicles").EffectiveGain(), 0.0f) << "-80 dB is silence";
    mixer->SetFloat("MasterVolume", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(G("Music").EffectiveGain(), 0.0f);
}

TEST_F(AudioMixerTest, SourcesRoutedToAGroupGetItsGain) {
    engine::AudioSource& music = Source(&Clip(2.0), "Music");
    music.SetOutputAudioMixerGroup(&G("Music"));
    music.SetVolume(0.8f);
    mixer->SetFloat("MasterVolume", -6.0206f);
    mixer->SetFloat("MusicVolume", -6.0206f);
    // The source's own volume times both groups: 0.8 * 0.5 * 0.5 = 0.2. The listener volume then
    // halves it to 0.1, until the source is told to ignore that factor.
    EXPECT_NEAR(system->EffectiveGain(music), 0.2f, 1e-4f);
    system->SetListenerVolume(0.5f);
    EXPECT_NEAR(system->EffectiveGain(music), 0.1f, 1e-4f);
    music.SetIgnoreListenerVolume(true);
    EXPECT_NEAR(system->EffectiveGain(music), 0.2f, 1e-4f);
    music.Play();
    // The settings are read from the backend only after a frame, as again below when the music
    // volume changes during play.
    Frames(1);
    const auto& backend = static_cast<engine::NullAudioBackend&>(system->Backend());
    EXPECT_NEAR(backend.Settings(1)->gain, 0.2f, 1e-4f);
    mixer->SetFloat("MusicVolume", -80.0f);
    Frames(1);
    EXPECT_EQ(backend.Settings(1)->gain, 0.0f);
    music.SetMute(true);
    EXPECT_EQ(system->EffectiveGain(music), 0.0f);
}

TEST_F(AudioMixerTest, DecibelConversions) {
    EXPECT_FLOAT_EQ(engine::Decibels::ToGain(0.0f), 1.0f);
    EXPECT_NEAR(engine::Decibels::ToGain(-6.0206f), 0.5f, 1e-5f);
    // Just above the floor the formula still applies: 10^(-79.9/20) is about 1.0116e-4.
    EXPECT_NEAR(engine::Decibels::ToGain(-79.9f), 1.0116e-4f, 1e-7f);
    // A gain that is not a number would spread through each product it enters, so it is turned
    // into silence.
    EXPECT_EQ(engine::Decibels::ToGain(std::nanf("")), 0.0f);
    EXPECT_NEAR(engine::Decibels::FromGain(0.5f), -6.0206f, 1e-4f);
    EXPECT_EQ(engine::Decibels::FromGain(0.0f), -std::numeric_limits<float>::infinity());
}

TEST_F(AudioMixerTest, LoopingParentsAreCut) {
    WriteContent("assets/audio/loop/A.json",
                 R"({"type": "AudioMixerGroup", "fields": {"parent": "asset:audio/loop/B"}})");
    WriteContent("assets/audio/loop/B.json",
                 R"({"type": "AudioMixerGroup", "fields": {"parent": "asset:audio/loop/A"}})");
    auto* a = E().Assets().Load<AudioMixerGroup>("audio/loop/A");
    ASSERT_NE(a, nullptr);
    // Only A is loaded by name, and B comes in as its parent. The loop is reported once, not once
    // for each group in it.
    EXPECT_EQ(Log().Count("its parents loop back to it", engine::LogLevel::Error), 1u);
    // Neither file sets a volume, so the product is 1. Going up the parents has to end for this
    // call to return at all.
    EXPECT_FLOAT_EQ(a->EffectiveGain(), 1.0f);
}

TEST_F(AudioMixerTest, ParameterOfAnotherMixersGroupIsReported) {
    WriteContent("assets/audio/Other.json", R"({"type": "AudioMixer", "fields": {
        "groups": ["asset:audio/mixer/Master"],
        "exposedParameters": [{"name": "MusicVolume", "group": "asset:audio/mixer/Music"}]}})");
    // Music exists as an asset, but this mixer lists only Master as its group. The mixer still
    // loads, and the bad parameter shows only in the log.
    ASSERT_NE(E().Assets().Load<AudioMixer>("audio/Other"), nullptr);
    EXPECT_TRUE(Log().Contains("exposed parameter \"MusicVolume\" does not name a group of this mixer"));
}

}  // namespace
}  // namespace qm::test
