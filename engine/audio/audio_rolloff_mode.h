#pragma once

#include "engine/reflect/value_types.h"

namespace qm::engine {

// How a positioned sound's loudness falls between its minimum and maximum distance: as
// minimum / distance (Logarithmic, held beyond the maximum), or in a straight line to silence at the
// maximum (Linear). Custom has no curve of its own yet and falls as Logarithmic.
enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

inline EnumNames ReflectEnum(AudioRolloffMode) {
    return {{"Logarithmic", 0}, {"Linear", 1}, {"Custom", 2}};
}

}  // namespace qm::engine
