/*
 * Translates engine voice settings into OpenAL source properties, taking one of two routes by
 * spatial blend. A fully positioned voice is left in world space for OpenAL to attenuate; others
 * are placed around the listener with their distance gain computed here. The second route depends
 * on the listener's pose, so its result goes stale when the listener moves.
 */
#include "engine/audio/openal/al_source_params.h"

#include <AL/alext.h>

#include <algorithm>

#include <glm/gtc/constants.hpp>

#include "engine/audio/distance_attenuation.h"

namespace qm::engine {

AlSourceParams AlSourceParams::For(const VoiceSettings& s, const ListenerState& listener) {
    AlSourceParams p;
    p.pitch = std::max(0.0f, s.pitch);
    p.looping = s.loop ? AL_TRUE : AL_FALSE;
    p.distanceModel =
        s.rolloff == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED;
    // The clamped distance models need a reference distance above zero and a maximum that is not
    // below it.
    p.referenceDistance = std::max(s.minDistance, 1e-4f);
    p.maxDistance = std::max(s.maxDistance, p.referenceDistance);
    const glm::vec3 offset = s.position - listener.position;
    const float distance = glm::length(offset);
    const float halfSpread = glm::radians(std::clamp(s.spread, 0.0f, 360.0f) / 2.0f);
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    // The listener's motion is subtracted here because the backend keeps OpenAL's own listener
    // velocity at zero.
    const glm::vec3 relativeVelocity = (s.velocity - listener.velocity) * std::max(0.0f, s.dopplerLevel);
    if (blend >= 0.999f) {
        p.relative = AL_FALSE;
        p.position = ToAl(s.position);
        p.velocity = ToAl(relativeVelocity);
        p.rolloff = 1.0f;
        p.gain = s.gain;
        // A sphere of this radius seen from that distance spans the spread: 90 degrees at distance
        // 10 gives 10 * sin(45°), about 7.07. Half angles stop at 90 degrees because the sine
        // falls again beyond it.
        p.radius = distance * std::sin(std::min(halfSpread, glm::half_pi<float>()));
        p.spatialize = AL_TRUE;
        p.leftAngle = glm::pi<float>() / 6.0f;
        p.rightAngle = -glm::pi<float>() / 6.0f;
        return p;
    }
    // Flat or partly positioned: placed in listener space at unit distance, between the pan
    // direction and the true direction, and attenuated here by the blended distance curve.
    const glm::vec3 right = glm::cross(listener.up, listener.forward);
    const auto toListener = [&](const glm::vec3& w) {
        return glm::vec3(glm::dot(w, right), glm::dot(w, listener.up), -glm::dot(w, listener.forward));
    };
    const float pan = std::clamp(s.panStereo, -1.0f, 1.0f);
    const glm::vec3 flat(pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    const glm::vec3 positioned =
        distance > 1e-5f ? toListener(offset) / distance : glm::vec3(0.0f, 0.0f, -1.0f);
    glm::vec3 direction = flat * (1.0f - blend) + positioned * blend;
    // The two directions can cancel, as with a voice straight behind at blend 0.5; normalizing a
    // zero vector would give NaN.
    direction = glm::length(direction) > 1e-5f ? glm::normalize(direction) : glm::vec3(0.0f, 0.0f, -1.0f);
    const float attenuation = DistanceAttenuation::Gain(s.rolloff, distance, s.minDistance, s.maxDistance);
    p.relative = AL_TRUE;
    p.position = direction;
    p.velocity = toListener(relativeVelocity) * blend;
    // Zero rolloff keeps OpenAL from attenuating again. With blend 0.5 and attenuation 0.2 the
    // gain factor is 0.5 + 0.1 = 0.6.
    p.rolloff = 0.0f;
    p.gain = s.gain * (1.0f - blend + blend * attenuation);
    p.radius = std::sin(std::min(halfSpread, glm::half_pi<float>())) * blend;
    p.spatialize = blend >= 0.5f ? AL_TRUE : AL_AUTO_SOFT;
    // Stereo clips play their two channels at these angles (radians, positive to the left).
    const float toward = pan * (1.0f - blend);
    // At blend 0, full right pan gives 30 - 120 = -90 degrees for the left channel and -30 - 60 =
    // -90 for the right, so both meet at the right side. Full left mirrors this at +90.
    p.leftAngle = glm::pi<float>() / 6.0f -
                  std::max(0.0f, toward) * glm::two_thirds<float>() * glm::pi<float>() +
                  std::max(0.0f, -toward) * glm::pi<float>() / 3.0f;
    p.rightAngle = -glm::pi<float>() / 6.0f - std::max(0.0f, toward) * glm::pi<float>() / 3.0f +
                   std::max(0.0f, -toward) * glm::two_thirds<float>() * glm::pi<float>();
    return p;
}

}  // namespace qm::engine
