#pragma once

#include <vector>

#include "packages/vehicle/vehicle_input.h"
#include "packages/vehicle/vehicle_settings.h"

namespace qm::vehicle::internal {

// N·m at `rpm` on the curve (flat beyond its ends; 0 for an empty curve).
float TorqueAt(const std::vector<TorquePoint>& curve, float rpm);

// What the drivetrain asks of the wheels for one step.
struct DriveOutput {
    // Newtons along the car's forward axis, shared by the driven wheels (negative in reverse).
    float wheelForce = 0.0f;
    // Foot brake 0 … 1 after the pedals' swap in reverse (the brake pedal drives, the throttle brakes).
    float brake = 0.0f;
    // Newtons of engine braking at the driven wheels.
    float engineBraking = 0.0f;
};

// Engine speed, the automatic gearbox and the engine's on/off state of one car. Pure arithmetic: the
// car feeds it its speed each step and applies what it returns.
class Drivetrain {
  public:
    // Gear -1 is reverse; forward gears count from 1.
    static constexpr int kReverse = -1;

    void Reset(bool engineOn);
    DriveOutput Step(const EngineSettings& engine, const TransmissionSettings& gearbox,
                     const VehicleInput& input, float forwardSpeed, float wheelRadius, float dt);

    float Rpm() const { return _rpm; }
    int Gear() const { return _gear; }
    bool EngineOn() const { return _engineOn; }
    bool Starting() const { return _starting; }
    // Switching off stops the engine at once; switching on starts it at once. Switched off while
    // driving, a held throttle does not start it again (it must be pressed anew); switched off before
    // the first step, either pedal, held or pressed, starts it.
    void SetEngineOn(bool on);

  private:
    void Start(const EngineSettings& engine, const VehicleInput& input, float dt);
    void ChooseDirection(const TransmissionSettings& gearbox, const VehicleInput& input, float forwardSpeed,
                         float dt);
    void Shift(const TransmissionSettings& gearbox, float gearboxRpm, float dt);
    float Ratio(const TransmissionSettings& gearbox) const;

    float _rpm = 0.0f;
    int _gear = 1;
    bool _engineOn = true;
    bool _starting = false;
    bool _throttleReleased = false;
    // Switched off before its first step (a car that starts a level with its engine off): a pedal
    // the player already holds starts it, the brake (for reverse) as well as the throttle.
    bool _anyPedalStarts = false;
    bool _stepped = false;
    float _startTimer = 0.0f;
    float _shiftTimer = 0.0f;
    float _reverseHold = 0.0f;
};

}  // namespace qm::vehicle::internal
