/*
 * Supplies the add, subtract, scale and interpolate steps that the drivers use on floats, vectors
 * and colors.
 */
#pragma once

#include <concepts>

#include <glm/glm.hpp>

#include "engine/reflect/value_types.h"

namespace qm::tween::internal {

// The kinds of value a tween can animate.
template <class V>
concept Tweenable = std::same_as<V, float> || std::same_as<V, glm::vec2> || std::same_as<V, glm::vec3> ||
    std::same_as<V, glm::vec4> || std::same_as<V, engine::Color>;

template <Tweenable V>
V Plus(const V& a, const V& b) {
    return a + b;
}
template <Tweenable V>
V Minus(const V& a, const V& b) {
    return a - b;
}
template <Tweenable V>
V Times(const V& a, float k) {
    return a * k;
}

// For colors these plain overloads are preferred to the templates above. They treat alpha like the
// other channels and do not clamp, so an overshooting ease can leave the usual range.
inline engine::Color Plus(const engine::Color& a, const engine::Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline engine::Color Minus(const engine::Color& a, const engine::Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
inline engine::Color Times(const engine::Color& a, float k) {
    return {a.r * k, a.g * k, a.b * k, a.a * k};
}

// `eased` 1 gives `to` exactly (start + (to - start) × 1 may round off it).
template <Tweenable V>
V Lerp(const V& from, const V& to, float eased) {
    // From 2 to 6, 0.25 gives 3 and an overshoot of 1.5 gives 8.
    return eased == 1.0f ? to : Plus(from, Times(Minus(to, from), eased));
}

}  // namespace qm::tween::internal
