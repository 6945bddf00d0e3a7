#pragma once

#include <glm/glm.hpp>

#include "engine/reflect/value_types.h"

namespace qm::engine {

// Nine-way placement of text in its rectangle, or of children in a layout group.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline EnumNames ReflectEnum(Alignment) {
    return {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
            {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
            {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
}

// Share of the free space that goes before the aligned thing: x 0 (left) .. 1 (right), y 0 (top) .. 1
// (bottom), so both read in the order text and layouts fill.
inline glm::vec2 AlignmentShare(Alignment a) {
    const int column = static_cast<int>(a) % 3;
    const int row = static_cast<int>(a) / 3;
    return {static_cast<float>(column) * 0.5f, static_cast<float>(row) * 0.5f};
}

}  // namespace qm::engine
