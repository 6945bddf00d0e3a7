#pragma once

#include "engine/reflect/value_types.h"

namespace qm::game {

// Night selects the night variant of a gameplay scene, every other weather the day variant; Rain
// and Snow add a weather effect.
enum class WeatherModes : int { Rain = 0, Snow = 1, Day = 2, Night = 3 };

inline engine::EnumNames ReflectEnum(WeatherModes) {
    return {{"Rain", 0}, {"Snow", 1}, {"Day", 2}, {"Night", 3}};
}

}  // namespace qm::game
