#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/directional_light.h"
#include "engine/render/scene_lighting.h"
#include "game/audio/audio_cue_event_channel_so.h"
#include "game/gameplay/weather_ambience.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace qm::test {
namespace {

using game::AudioCueKey;

// A scene lit like a day scene, with a rain effect switched off as authored and an audio manager
// stand-in on the effects channel.
class WeatherAmbienceTest : public GameplayFixture {
  protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        WriteContent("assets/cues/Rain.json", R"({"type": "AudioCueSO", "fields": {"looping": true}})");
        WriteContent("assets/channels/Sfx.json", R"({"type": "AudioCueEventChannelSO"})");
        cue = E().Assets().Load<game::AudioCueSO>("cues/Rain");
        sfx = E().Assets().Load<game::AudioCueEventChannelSO>("channels/Sfx");
        ASSERT_TRUE(cue && sfx);
        sfx->OnAudioCuePlayRequested.Subscribe(this, &WeatherAmbienceTest::Play);
        sfx->OnAudioCueStopRequested.Subscribe(this, &WeatherAmbienceTest::Stop);
        lighting = &Make("Lighting").Attach<engine::SceneLighting>();
        sun = &Make("Sun").Attach<engine::DirectionalLight>();
        rain = &Make("Rain", nullptr, false);
        ambience = &rain->Attach<game::WeatherAmbience>();
        ambience->_audioCue.Reset(cue);
        ambience->_audioCueEventChannel.Reset(sfx);
        Frames(1);
    }
    void TearDown() override {
        sfx->OnAudioCuePlayRequested.Unsubscribe(this, &WeatherAmbienceTest::Play);
        sfx->OnAudioCueStopRequested.Unsubscribe(this, &WeatherAmbienceTest::Stop);
        GameplayFixture::TearDown();
    }

    AudioCueKey Play(game::AudioCueSO* c, game::AudioConfigurationSO*, glm::vec3) {
        heard.push_back(c == cue ? "play rain" : "play other");
        return AudioCueKey(++lastKey, c);
    }
    bool Stop(const AudioCueKey& key) {
        heard.push_back("stop " + std::to_string(key.Value));
        return true;
    }

    game::AudioCueSO* cue = nullptr;
    game::AudioCueEventChannelSO* sfx = nullptr;
    engine::SceneLighting* lighting = nullptr;
    engine::DirectionalLight* sun = nullptr;
    engine::SceneObject* rain = nullptr;
    game::WeatherAmbience* ambience = nullptr;
    std::vector<std::string> heard;
    int lastKey = 0;
};

float Lightness(const engine::Color& c) {
    return c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
}

// Rain on: its loop plays, the sky and fog turn grey and close in, the sun dims. Rain off: the
// loop it started stops and the scene looks exactly as authored again; a second shower does the same.
TEST_F(WeatherAmbienceTest, RainGreysTheSkyAndPlaysItsLoopUntilItStops) {
    struct {
        engine::Color skyTop, fogColor, ambientSky;
        float fogDensity;
        bool overrideSky;
    } const before{lighting->skyTop, lighting->fogColor, lighting->ambientSky, lighting->fogDensity,
                   lighting->overrideSky};
    const float sunBefore = sun->intensity;
    for (int shower = 1; shower <= 2; ++shower) {
        rain->SetActive(true);
        ASSERT_EQ(heard.size(), static_cast<size_t>(shower * 2 - 1));
        EXPECT_EQ(heard.back(), "play rain");
        EXPECT_TRUE(lighting->overrideSky);
        EXPECT_GE(lighting->fogDensity, ambience->fogDensity);
        EXPECT_LT(sun->intensity, sunBefore * 0.5f);
        // Greyer: the blue sky loses most of its lead over red.
        EXPECT_LT(lighting->skyTop.b - lighting->skyTop.r, (before.skyTop.b - before.skyTop.r) * 0.6f);
        EXPECT_LT(Lightness(lighting->skyTop), Lightness(before.skyTop));
        EXPECT_EQ(lighting->skyHorizon, lighting->fogColor);

        rain->SetActive(false);
        EXPECT_EQ(heard.back(), "stop " + std::to_string(lastKey));
        EXPECT_EQ(lighting->skyTop, before.skyTop);
        EXPECT_EQ(lighting->fogColor, before.fogColor);
        EXPECT_EQ(lighting->ambientSky, before.ambientSky);
        EXPECT_EQ(lighting->fogDensity, before.fogDensity);
        EXPECT_EQ(lighting->overrideSky, before.overrideSky);
        EXPECT_EQ(sun->intensity, sunBefore);
    }
}

// By night the rain keeps the night dark: tinting never lifts a colour's lightness.
TEST_F(WeatherAmbienceTest, NightRainStaysDark) {
    lighting->skyTop = {0.01f, 0.015f, 0.05f, 1.0f};
    lighting->fogColor = {0.04f, 0.05f, 0.09f, 1.0f};
    lighting->stars = 0.9f;
    rain->SetActive(true);
    EXPECT_LE(Lightness(lighting->skyTop), 0.03f);
    EXPECT_LE(Lightness(lighting->fogColor), 0.06f);
    EXPECT_EQ(lighting->stars, 0.0f);
}

}  // namespace
}  // namespace qm::test
