#pragma once

namespace qm::vehicle {

// What the driver asks of a car: throttle, brake and handbrake 0 … 1, steer -1 (left) … 1 (right).
struct VehicleInput {
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    float handbrake = 0.0f;

    // Each value brought into its range.
    VehicleInput Clamped() const;
    bool operator==(const VehicleInput&) const = default;
};

}  // namespace qm::vehicle
