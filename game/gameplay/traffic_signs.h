#pragma once

#include "engine/reflect/type_registry.h"

namespace qm::game {

// The rule a sign zone enforces.
enum class TrafficSigns : int { SpeedLimit = 0, Stop = 1 };

inline engine::EnumNames ReflectEnum(TrafficSigns) {
    return {{"SpeedLimit", 0}, {"Stop", 1}};
}

}  // namespace qm::game
