#pragma once

#include "engine/reflect/value_types.h"

namespace qm::engine {

// The sound source of a synthesized layer: a pitched oscillator or a noise.
enum class SynthWave { Sine, Square, Triangle, Saw, WhiteNoise, PinkNoise };

inline EnumNames ReflectEnum(SynthWave) {
    return {{"Sine", 0}, {"Square", 1}, {"Triangle", 2}, {"Saw", 3}, {"WhiteNoise", 4}, {"PinkNoise", 5}};
}

}  // namespace qm::engine
