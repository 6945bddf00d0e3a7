/*
 * Moves weather particles in a box around the object and tops them up at the emission rate.
 * Positions are kept relative to the object, so each step subtracts the object's own movement.
 * Simulate moves, wraps and respawns first, then trims to the quality budget, then emits.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_services.h"
#include "engine/core/transform.h"
#include "engine/platform/application.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_registration.h"
#include "engine/time/time.h"

namespace qm::engine {

int ParticleSystem::Budget() const {
    const RenderQuality q = QualityForLevel(Services().App().QualityLevel());
    // With a cap of 4000, a fraction of 0.5 and a quality budget of 1500, the share is 2000 and
    // the result 1500.
    const int share = static_cast<int>(static_cast<float>(std::max(maxParticles, 0)) * q.particleFraction);
    return std::min(share, q.particleBudget);
}

float ParticleSystem::NextRandom() {
    // SplitMix64: private to the system, so weather never shifts the game's shared random sequence.
    uint64_t z = (_random += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

glm::vec4 ParticleSystem::Spawn(bool anywhere) {
    const glm::vec3 half = area * 0.5f;
    const float x = (NextRandom() * 2.0f - 1.0f) * half.x;
    const float z = (NextRandom() * 2.0f - 1.0f) * half.z;
    // At first the whole box fills, so turning rain on does not show a falling curtain.
    const float y = anywhere ? (NextRandom() * 2.0f - 1.0f) * half.y : half.y - NextRandom() * 0.05f * area.y;
    return {x, y, z, NextRandom()};
}

void ParticleSystem::WhenEnabled() {
    JoinRenderGather(*this);
    // Zero marks an unseeded generator; enabling again continues the old sequence.
    if (_random == 0) {
        _random = Id() * 0x2545f4914f6cdd1dull + 1;
    }
    // Forgetting the origin keeps a move made while disabled from shifting every particle in one
    // step.
    _hasOrigin = false;
    if (playOnEnable) {
        Play();
    }
}

void ParticleSystem::WhenDisabled() {
    LeaveRenderGather(*this);
}

void ParticleSystem::EveryFrame() {
    Simulate(Services().GetTime().DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    _age += dt;
    const glm::vec3 origin = GetTransform().Position();
    const glm::vec3 moved = _hasOrigin ? origin - _lastOrigin : glm::vec3(0.0f);
    _lastOrigin = origin;
    _hasOrigin = true;

    // The minimum keeps the wrap below from dividing by zero on a flat box.
    const glm::vec3 half = glm::max(area * 0.5f, glm::vec3(0.01f));
    const glm::vec3 fall = glm::vec3(0.0f, -std::max(speed, 0.01f), 0.0f) + wind;
    const bool snow = kind == ParticleKind::Snow;
    const auto t = static_cast<float>(_age);
    size_t kept = 0;
    for (glm::vec4& p : _particles) {
        glm::vec3 pos = glm::vec3(p) + fall * dt - moved;
        if (snow) {
            const float phase = p.w * 6.2831853f;
            pos.x += std::sin(t * 1.3f + phase) * 0.6f * dt;
            pos.z += std::cos(t * 1.1f + phase * 1.7f) * 0.6f * dt;
        }
        // Wrap sideways so the box stays full around a moving emitter.
        pos.x = pos.x - std::floor((pos.x + half.x) / (2.0f * half.x)) * 2.0f * half.x;
        // With a half size of 15, z = 17 gives floor(32 / 30) = 1 and wraps to -13.
        pos.z = pos.z - std::floor((pos.z + half.z) / (2.0f * half.z)) * 2.0f * half.z;
        if (pos.y < -half.y || pos.y > half.y) {
            if (!_playing) {
                continue;
            }
            const glm::vec4 fresh = Spawn(false);
            pos = glm::vec3(fresh);
        }
        // Compacts in place: `kept` never passes the particle being read. A respawned particle
        // keeps its old phase.
        _particles[kept++] = glm::vec4(pos, p.w);
    }
    _particles.resize(kept);

    const auto budget = static_cast<size_t>(std::max(Budget(), 0));
    if (_particles.size() > budget) {
        _particles.resize(budget);
    }
    if (!_playing) {
        _emitCarry = 0.0f;
        return;
    }
    const bool filling = _particles.empty();
    // Fractions carry over: 50 a second at 0.016 s adds 0.8, so the first particle comes on the
    // second step, leaving 0.6.
    _emitCarry += std::max(emissionRate, 0.0f) * dt;
    // With the default rate, box and speed and no wind, this is 2000 * 15 / 12 = 2500 particles at
    // once.
    if (filling) {
        // Rain that starts finds the air already full of drops (the steady state of its rate).
        _emitCarry = std::max(_emitCarry, std::max(emissionRate, 0.0f) * (2.0f * half.y / glm::length(fall)));
    }
    while (_emitCarry >= 1.0f && _particles.size() < budget) {
        _particles.push_back(Spawn(filling));
        _emitCarry -= 1.0f;
    }
    // Dropping the surplus at the cap prevents a burst when room opens up later.
    if (_particles.size() >= budget) {
        _emitCarry = 0.0f;
    }
}

}  // namespace qm::engine
