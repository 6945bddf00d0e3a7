#pragma once

#include "engine/reflect/value_types.h"

namespace qm::game {

// Audio-source priorities by name; the numbers are the priorities themselves (0 the most important).
// A level may hold any other number too (AudioConfigurationSO::SetPriority).
enum class PriorityLevel : int { Highest = 0, High = 64, Standard = 128, Low = 194, VeryLow = 256 };

inline engine::EnumNames ReflectEnum(PriorityLevel) {
    return {{"Highest", 0}, {"High", 64}, {"Standard", 128}, {"Low", 194}, {"VeryLow", 256}};
}

}  // namespace qm::game
