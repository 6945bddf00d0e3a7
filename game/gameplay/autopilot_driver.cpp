#include "game/gameplay/autopilot_driver.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "game/gameplay/car_access.h"

namespace qm::game {

namespace {

glm::vec2 Flat(const glm::vec3& v) {
    return {v.x, v.z};
}

// Parameter 0..1 of the point of segment ab nearest to p.
float Nearest(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    return len2 <= 0.0f ? 1.0f : std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

constexpr float kKmhPerMetreSecond = 3.6f;
constexpr float kCreepSpeed = 1.2f;  // m/s kept until the last metre, so the car does not stall short
constexpr float kSpeedGain = 0.6f;
constexpr float kSteerGain = 1.6f;

}  // namespace

float AutopilotDriver::RemainingDistance(const glm::vec3& position) const {
    if (waypoints.empty()) {
        return 0.0f;
    }
    const glm::vec2 p = Flat(position);
    if (_segment + 1 >= waypoints.size()) {
        return glm::length(Flat(waypoints.back()) - p);
    }
    const glm::vec2 a = Flat(waypoints[_segment]);
    const glm::vec2 b = Flat(waypoints[_segment + 1]);
    const float t = Nearest(a, b, p);
    float left = glm::length(b - (a + (b - a) * t));
    for (size_t i = _segment + 1; i + 1 < waypoints.size(); ++i) {
        left += glm::length(Flat(waypoints[i + 1]) - Flat(waypoints[i]));
    }
    return left;
}

glm::vec3 AutopilotDriver::PursuitPoint(const glm::vec3& position) {
    const glm::vec2 p = Flat(position);
    // The projection only moves forward along the path: a loop that passes near itself later is not
    // taken as a short cut.
    while (_segment + 2 < waypoints.size() &&
           Nearest(Flat(waypoints[_segment]), Flat(waypoints[_segment + 1]), p) >= 1.0f) {
        ++_segment;
    }
    if (_segment + 1 >= waypoints.size()) {
        return waypoints.back();
    }
    glm::vec2 a = Flat(waypoints[_segment]);
    glm::vec2 b = Flat(waypoints[_segment + 1]);
    glm::vec2 from = a + (b - a) * Nearest(a, b, p);
    float budget = lookahead;
    for (size_t i = _segment;; ++i) {
        b = Flat(waypoints[i + 1]);
        const float len = glm::length(b - from);
        if (len >= budget || i + 2 >= waypoints.size()) {
            const glm::vec2 dir = len > 0.0f ? (b - from) / len : glm::vec2(0.0f);
            const glm::vec2 q = from + dir * std::min(budget, len);
            return {q.x, waypoints[i + 1].y, q.y};
        }
        budget -= len;
        from = b;
    }
}

void AutopilotDriver::WhenEnabled() {
    _segment = 0;
    arrived = false;
}

void AutopilotDriver::EveryFixedStep() {
    if (waypoints.empty()) {
        Apply(0.0f, 1.0f, 0.0f, 1.0f);
        arrived = true;
        return;
    }
    const engine::Transform& car = GetTransform();
    const glm::vec3 position = car.Position();
    const float speed = glm::length(cars::Velocity(Owner()));
    const float left = RemainingDistance(position);
    if (arrived || (_segment + 2 >= waypoints.size() && left <= arriveRadius)) {
        arrived = true;
        Apply(0.0f, 1.0f, 0.0f, 1.0f);
        return;
    }

    const glm::vec3 target = PursuitPoint(position);
    const glm::vec3 toTarget = target - position;
    const float side = glm::dot(toTarget, car.Right());
    const float ahead = glm::dot(toTarget, car.Forward());
    const float distance2 = side * side + ahead * ahead;
    // Pure pursuit: the arc through the target has curvature 2·side / distance²; steering angle
    // follows from the wheelbase, scaled to the input range.
    const float curvature = distance2 > 1e-4f ? 2.0f * side / distance2 : 0.0f;
    float steer = std::atan(curvature * wheelbase) * kSteerGain;
    if (ahead < 0.0f) {
        steer = side >= 0.0f ? 1.0f : -1.0f;
    }
    steer = std::clamp(steer, -1.0f, 1.0f);

    const float cruise = cruiseSpeedKmh / kKmhPerMetreSecond;
    const float endSpeed = std::sqrt(2.0f * comfortDeceleration * std::max(left - arriveRadius, 0.0f));
    const float wanted = std::min(cruise, std::max(endSpeed, left > 1.0f ? kCreepSpeed : 0.0f));
    const float error = wanted - speed;
    const float throttle = error > 0.0f ? std::clamp(error * kSpeedGain, 0.0f, 1.0f) : 0.0f;
    const float brake = error < -0.3f ? std::clamp(-error * kSpeedGain, 0.0f, 1.0f) : 0.0f;
    Apply(throttle, brake, steer, 0.0f);
}

void AutopilotDriver::WhenDisabled() {
    GetEngine().GetInput().ClearAxisOverrides();
}

void AutopilotDriver::Apply(float throttle, float brake, float steer, float handbrake) {
    engine::Input& input = GetEngine().GetInput();
    input.SetAxisOverride("throttle", throttle);
    input.SetAxisOverride("brake", brake);
    input.SetAxisOverride("steer", steer);
    input.SetAxisOverride("handbrake", handbrake);
}

}  // namespace qm::game
