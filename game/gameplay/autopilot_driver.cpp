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
constexpr float kAtRest = 0.3f;  // m/s under which the car counts as stopped where it changes direction

}  // namespace

bool AutopilotDriver::Backwards(size_t leg) const {
    return std::find(reverseLegs.begin(), reverseLegs.end(), static_cast<int>(leg)) != reverseLegs.end();
}

size_t AutopilotDriver::RunEnd() const {
    size_t end = _segment + 1;
    while (end + 1 < waypoints.size() && Backwards(end) == Backwards(_segment)) {
        ++end;
    }
    return std::min(end, waypoints.size() - 1);
}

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
    const size_t end = RunEnd();
    for (size_t i = _segment + 1; i < end; ++i) {
        left += glm::length(Flat(waypoints[i + 1]) - Flat(waypoints[i]));
    }
    return left;
}

glm::vec3 AutopilotDriver::PursuitPoint(const glm::vec3& position) {
    const glm::vec2 p = Flat(position);
    const size_t end = RunEnd();
    // The projection only moves forward along the path, and never past a change of direction: a
    // loop that passes near itself later is not taken as a short cut.
    while (_segment + 2 <= end &&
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
        if (len >= budget || i + 1 >= end) {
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
    const glm::vec3 velocity = cars::Velocity(Owner());
    const float speed = glm::length(velocity);
    const bool backwards = _segment + 1 < waypoints.size() && Backwards(_segment);
    const size_t end = RunEnd();
    const bool lastRun = end + 1 >= waypoints.size();
    const float left = RemainingDistance(position);
    // Backing up, the brake is the pedal that drives and a held brake would creep the car on.
    if (arrived || (lastRun && _segment + 2 >= waypoints.size() && left <= arriveRadius)) {
        arrived = true;
        Apply(0.0f, backwards ? 0.0f : 1.0f, 0.0f, 1.0f);
        return;
    }
    if (!lastRun && _segment + 1 == end && left <= arriveRadius) {
        // At a change of direction: come to rest, then take the next leg.
        Apply(0.0f, 0.0f, 0.0f, 1.0f);
        if (speed < kAtRest) {
            _segment = end;
        }
        return;
    }

    const glm::vec3 target = PursuitPoint(position);
    const glm::vec3 toTarget = target - position;
    const float side = glm::dot(toTarget, car.Right());
    const float ahead = glm::dot(toTarget, car.Forward()) * (backwards ? -1.0f : 1.0f);
    const float distance2 = side * side + ahead * ahead;
    // Pure pursuit: the arc through the target has curvature 2·side / distance²; steering angle
    // follows from the wheelbase, scaled to the input range. Backing up, the same lock takes the
    // tail the same way, so the sign stays.
    const float curvature = distance2 > 1e-4f ? 2.0f * side / distance2 : 0.0f;
    float steer = std::atan(curvature * wheelbase) * kSteerGain;
    if (ahead < 0.0f) {
        steer = side >= 0.0f ? 1.0f : -1.0f;
    }
    steer = std::clamp(steer, -1.0f, 1.0f);

    const float cruise = (backwards ? reverseSpeedKmh : cruiseSpeedKmh) / kKmhPerMetreSecond;
    const float endSpeed = std::sqrt(2.0f * comfortDeceleration * std::max(left - arriveRadius, 0.0f));
    const float wanted = std::min(cruise, std::max(endSpeed, left > 1.0f ? kCreepSpeed : 0.0f));
    const float along = glm::dot(velocity, car.Forward()) * (backwards ? -1.0f : 1.0f);
    const float error = wanted - along;
    const float drive = error > 0.0f ? std::clamp(error * kSpeedGain, 0.0f, 1.0f) : 0.0f;
    const float slow = error < -0.3f ? std::clamp(-error * kSpeedGain, 0.0f, 1.0f) : 0.0f;
    if (backwards) {
        // The brake engages reverse from rest and then drives; the handbrake slows.
        Apply(0.0f, drive > 0.0f ? std::max(drive, 0.2f) : 0.0f, steer, std::min(slow, 0.45f));
    } else {
        Apply(drive, slow, steer, 0.0f);
    }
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
