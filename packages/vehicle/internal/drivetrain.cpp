/*
 * Works out one car's engine speed, gear and wheel forces from its pedals and road speed. Step
 * runs the parts in a fixed order: the engine start, the choice of direction, the pedal roles that
 * follow from it, engine speed, gear shift and finally the forces. Gear, timers and start flags
 * persist between steps, so Step should run once per simulation step with that step's `dt`.
 */
#include "packages/vehicle/internal/drivetrain.h"

#include <algorithm>
#include <cmath>

namespace qm::vehicle::internal {

namespace {
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265f);
// m/s under which a car counts as standing for the reverse rules.
constexpr float kStandstill = 0.5f;
}  // namespace

// Expects points in order of rising rpm. Between 1000 rpm at 100 N·m and 3000 rpm at 200 N·m, 2000
// rpm gives 150.
float TorqueAt(const std::vector<TorquePoint>& curve, float rpm) {
    if (curve.empty()) {
        return 0.0f;
    }
    if (rpm <= curve.front().rpm) {
        return curve.front().torque;
    }
    for (size_t i = 1; i < curve.size(); ++i) {
        const TorquePoint& a = curve[i - 1];
        const TorquePoint& b = curve[i];
        if (rpm <= b.rpm) {
            const float span = b.rpm - a.rpm;
            return span > 0.0f ? a.torque + (b.torque - a.torque) * (rpm - a.rpm) / span : b.torque;
        }
    }
    return curve.back().torque;
}

// Everything returns to its defaults, including `_stepped`. With the engine off, the throttle must
// then be seen released before it can start, unless SetEngineOn(false) follows before the first
// step.
void Drivetrain::Reset(bool engineOn) {
    *this = Drivetrain();
    _engineOn = engineOn;
}

void Drivetrain::SetEngineOn(bool on) {
    _engineOn = on;
    _starting = false;
    // A held throttle does not restart the engine; it must be pressed anew.
    _throttleReleased = false;
    _anyPedalStarts = !on && !_stepped;
}

float Drivetrain::Ratio(const TransmissionSettings& gearbox) const {
    if (_gear == kReverse) {
        return gearbox.reverseRatio;
    }
    if (gearbox.gearRatios.empty()) {
        return 1.0f;
    }
    // Gear 1 is index 0. The clamp keeps the index valid if the settings passed in hold fewer
    // gears than the current one.
    return gearbox.gearRatios[static_cast<size_t>(
        std::clamp(_gear, 1, static_cast<int>(gearbox.gearRatios.size())) - 1)];
}

void Drivetrain::Start(const EngineSettings& engine, const VehicleInput& input, float dt) {
    if (_engineOn) {
        return;
    }
    // Once begun, a start runs to its end whatever the pedals do.
    if (_starting) {
        _startTimer -= dt;
        if (_startTimer <= 0.0f) {
            _engineOn = true;
            _starting = false;
        }
        return;
    }
    if (!engine.startOnThrottle) {
        return;
    }
    const bool pedal = input.throttle > 0.5f || (_anyPedalStarts && input.brake > 0.5f);
    // Below 0.05 counts as released and above 0.5 as pressed; values between change nothing, so a
    // pedal resting near one threshold cannot trigger a start.
    if (input.throttle < 0.05f && !_anyPedalStarts) {
        _throttleReleased = true;
    } else if ((_throttleReleased || _anyPedalStarts) && pedal) {
        _anyPedalStarts = false;
        _starting = true;
        _startTimer = engine.startTime;
        // A start time of zero has the engine running within this same step.
        if (_startTimer <= 0.0f) {
            _engineOn = true;
            _starting = false;
        }
    }
}

void Drivetrain::ChooseDirection(const TransmissionSettings& gearbox, const VehicleInput& input,
                                 float forwardSpeed, float dt) {
    if (_gear != kReverse) {
        // Rolling backwards also counts as slow enough. The hold must be unbroken: one step with
        // the brake eased or the throttle pressed sets the timer back to zero.
        const bool holding = forwardSpeed < kStandstill && input.brake > 0.1f && input.throttle < 0.1f;
        _reverseHold = holding ? _reverseHold + dt : 0.0f;
        if (holding && _reverseHold >= gearbox.reverseDelay) {
            _gear = kReverse;
            _reverseHold = 0.0f;
        }
    } else if (forwardSpeed > -kStandstill && input.throttle > 0.1f && input.brake < 0.1f) {
        // Leaving reverse needs no delay, only that the car has almost stopped rolling back.
        _gear = 1;
    }
}

void Drivetrain::Shift(const TransmissionSettings& gearbox, float gearboxRpm, float dt) {
    // While the timer runs no further shift happens, and Step gives no drive force.
    if (_shiftTimer > 0.0f) {
        _shiftTimer -= dt;
        return;
    }
    if (_gear < 1) {
        return;
    }
    const int top = std::max(1, static_cast<int>(gearbox.gearRatios.size()));
    // The two thresholds need a gap wider than the rpm drop of a shift. Going from ratio 3 to 2 at
    // 6000 rpm lands at 4000, so a `shiftDownRpm` above that would shift straight back.
    if (gearboxRpm > gearbox.shiftUpRpm && _gear < top) {
        ++_gear;
        _shiftTimer = gearbox.shiftTime;
    } else if (gearboxRpm < gearbox.shiftDownRpm && _gear > 1) {
        --_gear;
        _shiftTimer = gearbox.shiftTime;
    }
}

DriveOutput Drivetrain::Step(const EngineSettings& engine, const TransmissionSettings& gearbox,
                             const VehicleInput& rawInput, float forwardSpeed, float wheelRadius, float dt) {
    const VehicleInput input = rawInput.Clamped();
    // Keeps the divisions by radius below finite for a zero or tiny wheel.
    const float radius = std::max(wheelRadius, 0.05f);
    _stepped = true;
    Start(engine, input, dt);
    ChooseDirection(gearbox, input, forwardSpeed, dt);

    // Read after ChooseDirection, so the pedals swap roles in the very step the gear changes.
    const bool reverse = _gear == kReverse;
    const float drive = reverse ? input.brake : input.throttle;
    DriveOutput out;
    out.brake = reverse ? input.throttle : input.brake;

    const float ratio = Ratio(gearbox) * gearbox.finalDrive;
    // Engine speed if the clutch were locked: 15 m/s on a 0.3 m wheel is 50 rad/s, times a total
    // ratio of 10 is 500 rad/s, about 4775 rpm.
    const float gearboxRpm = std::abs(forwardSpeed) / radius * ratio * kRadPerSecToRpm;
    if (_engineOn) {
        // Below the launch speed the clutch slips and holds the engine where it pulls well.
        const float clutchRpm = engine.idleRpm + drive * (engine.launchRpm - engine.idleRpm);
        _rpm = std::max(gearboxRpm, clutchRpm);
    } else {
        // A stopped engine runs down by 4000 rpm each second, so 2000 rpm takes half a second.
        _rpm = std::max(0.0f, _rpm - 4000.0f * dt);
    }
    // Shifts by the road-driven rpm, not `_rpm`, so a slipping clutch at launch cannot cause an
    // upshift. `ratio` is already computed, so the new gear's ratio applies from the next step.
    Shift(gearbox, gearboxRpm, dt);

    // The foot brake is already in `out` and works with the engine off.
    if (!_engineOn) {
        return out;
    }
    const float toWheels = ratio * std::clamp(gearbox.efficiency, 0.0f, 1.0f) / radius;
    if (_shiftTimer <= 0.0f && _rpm < engine.maxRpm && drive > 0.0f) {
        // Reverse fades its drive out over the last 3 km/h below its top speed.
        const float reverseKmh = -forwardSpeed * 3.6f;
        // With a reverse top speed of 20 km/h, 18.5 km/h leaves half the drive and 20 or more
        // leaves none.
        const float allowed =
            reverse ? std::clamp((gearbox.reverseTopKmh - reverseKmh) / 3.0f, 0.0f, 1.0f) : 1.0f;
        out.wheelForce =
            TorqueAt(engine.torqueCurve, _rpm) * drive * allowed * toWheels * (reverse ? -1.0f : 1.0f);
    }
    if (drive < 0.05f) {
        // Engine braking grows with engine speed, from 30% of its setting at zero rpm to 100% at
        // `maxRpm`; half of `maxRpm` gives 65%.
        const float share = engine.maxRpm > 0.0f ? std::min(_rpm / engine.maxRpm, 1.0f) : 0.0f;
        out.engineBraking = engine.engineBraking * (0.3f + 0.7f * share) * ratio / radius;
    }
    return out;
}

}  // namespace qm::vehicle::internal
