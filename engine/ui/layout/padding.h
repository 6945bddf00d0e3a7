#pragma once

#include "engine/reflect/type_registry.h"

namespace qm::engine {

// Space kept free inside a layout group's rectangle, in canvas units.
struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }

    static void Reflect(TypeBuilder<Padding>& t) {
        t.Field("left", &Padding::left)
            .Field("right", &Padding::right)
            .Field("top", &Padding::top)
            .Field("bottom", &Padding::bottom);
    }
};

}  // namespace qm::engine
