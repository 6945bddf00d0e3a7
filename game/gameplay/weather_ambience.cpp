/*
 * Applies a weather look when enabled and undoes it when disabled. Enabling starts the sound,
 * finds the lighting and sun in the component's own scene, saves their values and then changes
 * them in place. Disabling stops the sound and writes the saved values back, so the save must come
 * before the first change and the references must last until the restore.
 */
#include "game/gameplay/weather_ambience.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/runtime/engine.h"

namespace qm::game {

namespace {

// Returns the first T found on a live object of the component's own scene, or null. An object
// without a T leaves `found` null, so the search goes on; after a hit the remaining objects are
// skipped.
template <class T>
T* FindInOwnScene(const engine::Component& self) {
    T* found = nullptr;
    self.GetEngine().ForEachObject([&](engine::SceneObject& o) {
        if (!found && o.GetScene() == self.Owner().GetScene() && o.IsLive()) {
            found = o.Find<T>();
        }
    });
    return found;
}

}  // namespace

// Scales the tint to the colour's own lightness, mixes towards it by `tintAmount`, then applies
// `brightness`. With the default settings a grey of 0.2 becomes about (0.155, 0.161, 0.170):
// slightly blue and a fifth darker. Alpha passes through unchanged.
engine::Color WeatherAmbience::Tinted(const engine::Color& c) const {
    const float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    const float a = std::clamp(tintAmount, 0.0f, 1.0f);
    // The tint keeps the colour's own lightness, so night rain stays dark and day rain grey.
    const float tintGrey = std::max(tint.r * 0.3f + tint.g * 0.59f + tint.b * 0.11f, 1e-3f);
    // The 0.001 floor on `tintGrey` keeps this division finite for a black tint.
    const float scale = grey / tintGrey;
    const auto mix = [&](float from, float to) {
        return std::clamp((from + (to - from) * a) * brightness, 0.0f, 1.0f);
    };
    return {mix(c.r, tint.r * scale), mix(c.g, tint.g * scale), mix(c.b, tint.b * scale), c.a};
}

void WeatherAmbience::WhenEnabled() {
    if (_audioCue && _audioCueEventChannel) {
        _key = _audioCueEventChannel->RaisePlayEvent(_audioCue.Get(), _audioConfiguration.Get(),
                                                     GetTransform().Position());
    }
    if (engine::SceneLighting* lighting = FindInOwnScene<engine::SceneLighting>(*this)) {
        _lighting = lighting;
        _saved.ambientSky = lighting->ambientSky;
        _saved.ambientGround = lighting->ambientGround;
        _saved.fogColor = lighting->fogColor;
        _saved.fogDensity = lighting->fogDensity;
        _saved.overrideSky = lighting->overrideSky;
        _saved.skyTop = lighting->skyTop;
        _saved.skyHorizon = lighting->skyHorizon;
        _saved.stars = lighting->stars;
        lighting->ambientSky = Tinted(lighting->ambientSky);
        lighting->ambientGround = Tinted(lighting->ambientGround);
        lighting->fogColor = Tinted(lighting->fogColor);
        // Only ever thickens the fog: at the default 0.02, a scene at 0.01 rises to 0.02 and one
        // at 0.05 stays.
        lighting->fogDensity = std::max(lighting->fogDensity, fogDensity);
        lighting->overrideSky = true;
        lighting->skyTop = Tinted(lighting->skyTop);
        // The horizon melts into the fog, as it does under low cloud.
        lighting->skyHorizon = lighting->fogColor;
        // The clamp means stars can be dimmed but not added; the default share of 0 removes them.
        lighting->stars *= std::clamp(starShare, 0.0f, 1.0f);
    }
    if (engine::DirectionalLight* sun = FindInOwnScene<engine::DirectionalLight>(*this)) {
        _sun = sun;
        _savedSun = sun->intensity;
        // Has a lower bound only, so a share above 1 brightens the sun.
        sun->intensity *= std::max(sunShare, 0.0f);
    }
}

// Puts back the whole snapshot, so a change made elsewhere to these fields while the weather was
// on is lost.
void WeatherAmbience::WhenDisabled() {
    if (_key != AudioCueKey::Invalid && _audioCueEventChannel) {
        _audioCueEventChannel->RaiseStopEvent(_key);
    }
    _key = AudioCueKey::Invalid;
    if (engine::SceneLighting* lighting = _lighting.Get()) {
        lighting->ambientSky = _saved.ambientSky;
        lighting->ambientGround = _saved.ambientGround;
        lighting->fogColor = _saved.fogColor;
        lighting->fogDensity = _saved.fogDensity;
        lighting->overrideSky = _saved.overrideSky;
        lighting->skyTop = _saved.skyTop;
        lighting->skyHorizon = _saved.skyHorizon;
        lighting->stars = _saved.stars;
    }
    if (engine::DirectionalLight* sun = _sun.Get()) {
        sun->intensity = _savedSun;
    }
    // Cleared so that a later enable that finds no lighting or sun cannot lead to restoring an old
    // snapshot.
    _lighting = nullptr;
    _sun = nullptr;
}

}  // namespace qm::game
