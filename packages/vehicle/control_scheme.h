#pragma once

#include <cstdint>

#include "engine/reflect/value_types.h"

namespace qm::vehicle {

// The on-screen driving controls: a steering wheel the pointer turns, with pedals, or touch buttons.
// The values are those of the preferences key "MobileController".
enum class ControlScheme : uint8_t { SteeringWheel = 0, Buttons = 1 };
inline engine::EnumNames ReflectEnum(ControlScheme) {
    return {{"SteeringWheel", 0}, {"Buttons", 1}};
}

// The driving input an on-screen control feeds.
enum class DriveAxis : uint8_t { Throttle, Brake, Steer, Handbrake };
inline engine::EnumNames ReflectEnum(DriveAxis) {
    return {{"Throttle", 0}, {"Brake", 1}, {"Steer", 2}, {"Handbrake", 3}};
}

}  // namespace qm::vehicle
