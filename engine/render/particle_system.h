#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"

namespace qm::engine {

// Rain falls fast as thin streaks; snow drifts down as soft flakes that sway.
enum class ParticleKind { Rain, Snow };
inline EnumNames ReflectEnum(ParticleKind) {
    return {{"Rain", 0}, {"Snow", 1}};
}

// Weather around its object: particles appear at random in the top of an `area` box centred on the
// object, fall at `speed` (plus `wind`) and start again at the top when they leave the bottom. The box
// follows the object but the particles stay put in the world, so a system carried by the camera or
// the car rains everywhere it goes. Game-time driven: pausing freezes the drops.
class ParticleSystem final : public Component {
  public:
    ParticleKind kind = ParticleKind::Rain;
    // New particles a second until the cap is reached.
    float emissionRate = 2000.0f;
    // Box size in metres (x, y, z).
    glm::vec3 area{30.0f, 15.0f, 30.0f};
    // Fall speed in metres a second, and a steady drift added to it.
    float speed = 12.0f;
    glm::vec3 wind{0.0f};
    // Streak width or flake diameter in metres.
    float size = 0.02f;
    Color color{0.75f, 0.8f, 0.9f, 0.5f};
    // Authored cap; the quality level allows a fraction of it (RenderQuality::particleFraction).
    int maxParticles = 4000;
    bool playOnEnable = true;

    void Play() { _playing = true; }
    // Stops emitting; the particles already falling finish their fall.
    void Stop() { _playing = false; }
    // Removes every particle at once.
    void Clear() { _particles.clear(); }
    bool IsPlaying() const { return _playing; }
    size_t AliveCount() const { return _particles.size(); }
    // Cap in force for the current quality level.
    int Budget() const;

    // Particle positions relative to the object's world position (xyz, metres) with a per-particle
    // random phase in w (0..1).
    const std::vector<glm::vec4>& Particles() const { return _particles; }
    // Advances the simulation by `dt` seconds of game time (EveryFrame calls it).
    void Simulate(float dt);

    void WhenEnabled() override;
    void WhenDisabled() override;
    void EveryFrame() override;

    static void Reflect(TypeBuilder<ParticleSystem>& t) {
        t.Field("kind", &ParticleSystem::kind)
            .Field("emissionRate", &ParticleSystem::emissionRate)
            .Field("area", &ParticleSystem::area)
            .Field("speed", &ParticleSystem::speed)
            .Field("wind", &ParticleSystem::wind)
            .Field("size", &ParticleSystem::size)
            .Field("color", &ParticleSystem::color)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Field("playOnEnable", &ParticleSystem::playOnEnable)
            .Operation("Play", &ParticleSystem::Play)
            .Operation("Stop", &ParticleSystem::Stop)
            .Operation("Clear", &ParticleSystem::Clear);
    }

  private:
    float NextRandom();
    glm::vec4 Spawn(bool anywhere);

    std::vector<glm::vec4> _particles;
    glm::vec3 _lastOrigin{0.0f};
    bool _hasOrigin = false;
    bool _playing = false;
    float _emitCarry = 0.0f;
    double _age = 0.0;
    uint64_t _random = 0;
};

}  // namespace qm::engine
