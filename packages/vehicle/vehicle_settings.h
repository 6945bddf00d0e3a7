#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"

namespace qm::vehicle {

// One point of the engine's torque curve; torque is interpolated linearly between points.
struct TorquePoint {
    float rpm = 0.0f;
    // N·m at full throttle.
    float torque = 0.0f;

    static void Reflect(engine::TypeBuilder<TorquePoint>& t) {
        t.Field("rpm", &TorquePoint::rpm).Field("torque", &TorquePoint::torque);
    }
};

struct EngineSettings {
    float idleRpm = 900.0f;
    // The rev limiter: no torque at or above it.
    float maxRpm = 6500.0f;
    // Engine speed the clutch holds while a car pulls away.
    float launchRpm = 2600.0f;
    std::vector<TorquePoint> torqueCurve{
        {1000.0f, 115.0f}, {2500.0f, 140.0f}, {4000.0f, 150.0f}, {5500.0f, 135.0f}, {6500.0f, 110.0f}};
    // N·m that hold the car back in gear with the throttle released.
    float engineBraking = 35.0f;
    // Seconds from a throttle press to a running engine after it was switched off.
    float startTime = 0.5f;
    // A switched-off engine starts again when the throttle is pressed anew.
    bool startOnThrottle = true;

    static void Reflect(engine::TypeBuilder<EngineSettings>& t) {
        t.Field("idleRpm", &EngineSettings::idleRpm)
            .Field("maxRpm", &EngineSettings::maxRpm)
            .Field("launchRpm", &EngineSettings::launchRpm)
            .Field("torqueCurve", &EngineSettings::torqueCurve)
            .Field("engineBraking", &EngineSettings::engineBraking)
            .Field("startTime", &EngineSettings::startTime)
            .Field("startOnThrottle", &EngineSettings::startOnThrottle);
    }
};

// An automatic gearbox: forward gears 1 … n, and reverse, which the brake engages from a standstill.
struct TransmissionSettings {
    std::vector<float> gearRatios{3.45f, 2.05f, 1.4f, 1.05f, 0.85f};
    float reverseRatio = 3.2f;
    float finalDrive = 3.9f;
    // Share of the engine's torque that reaches the wheels, 0 … 1.
    float efficiency = 0.85f;
    float shiftUpRpm = 5600.0f;
    float shiftDownRpm = 2200.0f;
    // Seconds without drive while a gear changes.
    float shiftTime = 0.2f;
    // Seconds of brake at a standstill before reverse engages.
    float reverseDelay = 0.35f;
    // km/h above which reverse gives no more drive (a car backs up at walking-to-jogging pace).
    float reverseTopKmh = 20.0f;

    static void Reflect(engine::TypeBuilder<TransmissionSettings>& t) {
        t.Field("gearRatios", &TransmissionSettings::gearRatios)
            .Field("reverseRatio", &TransmissionSettings::reverseRatio)
            .Field("finalDrive", &TransmissionSettings::finalDrive)
            .Field("efficiency", &TransmissionSettings::efficiency)
            .Field("shiftUpRpm", &TransmissionSettings::shiftUpRpm)
            .Field("shiftDownRpm", &TransmissionSettings::shiftDownRpm)
            .Field("shiftTime", &TransmissionSettings::shiftTime)
            .Field("reverseDelay", &TransmissionSettings::reverseDelay)
            .Field("reverseTopKmh", &TransmissionSettings::reverseTopKmh);
    }
};

struct BrakeSettings {
    // Newtons of the foot brake over all wheels at full pedal, and the front wheels' share of it.
    float brakeForce = 9000.0f;
    float frontShare = 0.6f;
    // Newtons of the handbrake over the handbrake wheels: more than their tyres hold, so they lock.
    float handbrakeForce = 14000.0f;
    // Grip of sliding (locked) tyres relative to rolling ones, 0 … 1: locked rear wheels let the
    // tail slide out.
    float lockedGrip = 0.55f;

    static void Reflect(engine::TypeBuilder<BrakeSettings>& t) {
        t.Field("brakeForce", &BrakeSettings::brakeForce)
            .Field("frontShare", &BrakeSettings::frontShare)
            .Field("handbrakeForce", &BrakeSettings::handbrakeForce)
            .Field("lockedGrip", &BrakeSettings::lockedGrip);
    }
};

// Speed-sensitive steering: full lock at a standstill, narrowing linearly to `highSpeedAngle` at
// `highSpeedKmh`.
struct SteeringSettings {
    float maxAngle = 34.0f;  // degrees
    float highSpeedAngle = 9.0f;
    float highSpeedKmh = 110.0f;
    // Degrees per second the wheels turn towards the wanted angle, and back to straight.
    float steerSpeed = 110.0f;
    float returnSpeed = 160.0f;
    // Steering keys are all or nothing, so their steer ramps: seconds from centre to full lock while
    // a key is held, at a standstill and at `highSpeedKmh` (slower at speed, where a little lock goes
    // a long way), and back to centre once it is let go. A tap nudges; a hold turns fully.
    float keySteerSeconds = 0.8f;
    float keySteerSecondsAtSpeed = 2.0f;
    float keyReturnSeconds = 0.3f;

    static void Reflect(engine::TypeBuilder<SteeringSettings>& t) {
        t.Field("maxAngle", &SteeringSettings::maxAngle)
            .Field("highSpeedAngle", &SteeringSettings::highSpeedAngle)
            .Field("highSpeedKmh", &SteeringSettings::highSpeedKmh)
            .Field("steerSpeed", &SteeringSettings::steerSpeed)
            .Field("returnSpeed", &SteeringSettings::returnSpeed)
            .Field("keySteerSeconds", &SteeringSettings::keySteerSeconds)
            .Field("keySteerSecondsAtSpeed", &SteeringSettings::keySteerSecondsAtSpeed)
            .Field("keyReturnSeconds", &SteeringSettings::keyReturnSeconds);
    }
};

struct SuspensionSettings {
    // Metres from the wheel's mount to its centre with the spring at rest.
    float restLength = 0.3f;
    // Metres the wheel may travel up from rest.
    float travel = 0.18f;
    // N/m per wheel.
    float stiffness = 36000.0f;
    // Share of critical damping, compressing and extending.
    float compressionDamping = 0.3f;
    float reboundDamping = 0.45f;
    // N/m of difference in compression across an axle that the anti-roll bar resists.
    float antiRoll = 9000.0f;

    static void Reflect(engine::TypeBuilder<SuspensionSettings>& t) {
        t.Field("restLength", &SuspensionSettings::restLength)
            .Field("travel", &SuspensionSettings::travel)
            .Field("stiffness", &SuspensionSettings::stiffness)
            .Field("compressionDamping", &SuspensionSettings::compressionDamping)
            .Field("reboundDamping", &SuspensionSettings::reboundDamping)
            .Field("antiRoll", &SuspensionSettings::antiRoll);
    }
};

struct TyreSettings {
    // Side grip as a share of the load a tyre carries; grip along the road is twice that.
    float grip = 0.95f;
    // How much of the side forces tips the body over, 0 … 1.
    float rollInfluence = 0.08f;
    // Rolling resistance as a share of the car's weight.
    float rollingResistance = 0.012f;

    static void Reflect(engine::TypeBuilder<TyreSettings>& t) {
        t.Field("grip", &TyreSettings::grip)
            .Field("rollInfluence", &TyreSettings::rollInfluence)
            .Field("rollingResistance", &TyreSettings::rollingResistance);
    }
};

struct AeroSettings {
    // Newtons per (m/s)² against the motion, and pressing the car down.
    float drag = 0.42f;
    float downforce = 0.25f;

    static void Reflect(engine::TypeBuilder<AeroSettings>& t) {
        t.Field("drag", &AeroSettings::drag).Field("downforce", &AeroSettings::downforce);
    }
};

// A wheel whose centre, with its spring at rest length (unloaded), is at `position` in the car's space
// (metres from its origin); its spring is mounted `restLength` straight above. Loaded, the car sits
// lower by the springs' sag.
struct WheelSettings {
    glm::vec3 position{0.0f};
    float radius = 0.33f;
    bool steered = false;
    bool driven = false;
    bool handbrake = false;
    // Optional: moved to the wheel's centre every frame and turned with its steering and rolling,
    // keeping the orientation it was authored with (a cylinder laid on its side stays so).
    engine::Ref<engine::SceneObject> visual;

    static void Reflect(engine::TypeBuilder<WheelSettings>& t) {
        t.Field("position", &WheelSettings::position)
            .Field("radius", &WheelSettings::radius)
            .Field("steered", &WheelSettings::steered)
            .Field("driven", &WheelSettings::driven)
            .Field("handbrake", &WheelSettings::handbrake)
            .Field("visual", &WheelSettings::visual);
    }
};

// Four wheels of a small front-driven car: 2.6 m wheelbase, 1.5 m track, centres 0.3 m up unloaded.
std::vector<WheelSettings> DefaultWheels();
// The same four wheels, into `wheels` (reusing its storage).
void AssignDefaultWheels(std::vector<WheelSettings>& wheels);

}  // namespace qm::vehicle
