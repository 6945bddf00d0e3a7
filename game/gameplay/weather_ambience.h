#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/render/directional_light.h"
#include "engine/render/scene_lighting.h"
#include "game/audio/audio_configuration_so.h"
#include "game/audio/audio_cue_event_channel_so.h"
#include "game/audio/audio_cue_key.h"
#include "game/audio/audio_cue_so.h"

namespace qm::game {

// What a weather effect does beyond its particles, for as long as its object is on: a looping
// sound, and its scene's sky, fog and sunlight turned towards the weather's colour. The scene's
// own look comes back when it goes off, so day and night keep their character under rain or snow.
class WeatherAmbience : public engine::Component {
  public:
    engine::AssetRef<AudioCueSO> _audioCue;
    engine::AssetRef<AudioConfigurationSO> _audioConfiguration;
    engine::AssetRef<AudioCueEventChannelSO> _audioCueEventChannel;
    // Colour the sky, fog and ambient light are drawn towards (sRGB), and how far, 0 … 1.
    engine::Color tint{0.62f, 0.66f, 0.72f, 1.0f};
    float tintAmount = 0.6f;
    // Brightness of sky, fog and ambient light after tinting (1 keeps it).
    float brightness = 0.8f;
    // The scene's fog is made at least this dense (per metre).
    float fogDensity = 0.02f;
    // Share of the sun's (or moon's) light that gets through the clouds, and of the stars.
    float sunShare = 0.45f;
    float starShare = 0.0f;

    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(engine::TypeBuilder<WeatherAmbience>& t) {
        t.Field("_audioCue", &WeatherAmbience::_audioCue)
            .Field("_audioConfiguration", &WeatherAmbience::_audioConfiguration)
            .Field("_audioCueEventChannel", &WeatherAmbience::_audioCueEventChannel)
            .Field("tint", &WeatherAmbience::tint)
            .Field("tintAmount", &WeatherAmbience::tintAmount)
            .Field("brightness", &WeatherAmbience::brightness)
            .Field("fogDensity", &WeatherAmbience::fogDensity)
            .Field("sunShare", &WeatherAmbience::sunShare)
            .Field("starShare", &WeatherAmbience::starShare);
    }

  private:
    engine::Color Tinted(const engine::Color& c) const;

    engine::Ref<engine::SceneLighting> _lighting;
    engine::Ref<engine::DirectionalLight> _sun;
    struct Look {
        engine::Color ambientSky, ambientGround, fogColor, skyTop, skyHorizon;
        float fogDensity = 0.0f;
        float stars = 0.0f;
        bool overrideSky = false;
    };
    Look _saved;
    float _savedSun = 0.0f;
    AudioCueKey _key = AudioCueKey::Invalid;
};

}  // namespace qm::game
