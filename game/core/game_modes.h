#pragma once

#include <string_view>

#include "engine/reflect/value_types.h"

namespace qm::game {

// The enumerator names double as text: in the level-unlock keys and as analytics parameter names.
enum class GameModes : int { Parking = 0, SignLearning = 1, FreeMode = 2 };

inline engine::EnumNames ReflectEnum(GameModes) {
    return {{"Parking", 0}, {"SignLearning", 1}, {"FreeMode", 2}};
}

// "Parking", "SignLearning" or "FreeMode"; empty for a value outside the enumeration.
inline std::string_view GameModeName(GameModes mode) {
    switch (mode) {
        case GameModes::Parking:
            return "Parking";
        case GameModes::SignLearning:
            return "SignLearning";
        case GameModes::FreeMode:
            return "FreeMode";
    }
    return {};
}

}  // namespace qm::game
