#pragma once

#include "engine/reflect/value_types.h"

namespace qm::game {

// How an AudioClipsGroup chooses its next clip.
enum class SequenceMode : int { Random = 0, RandomNoImmediateRepeat = 1, Sequential = 2 };

inline engine::EnumNames ReflectEnum(SequenceMode) {
    return {{"Random", 0}, {"RandomNoImmediateRepeat", 1}, {"Sequential", 2}};
}

}  // namespace qm::game
