/*
 * Binds the alpha of canvas groups and the colour of graphics to tweens through Property, or
 * BlendableProperty for the additive variant.
 */
#include "packages/tween/ui_tweens.h"

#include "packages/tween/tweens.h"

namespace qm::tween {

namespace {

// Paired with WriteColor for both the plain and the blendable colour tween.
engine::Color ReadColor(const engine::Graphic& g) {
    return g.color;
}
void WriteColor(engine::Graphic& g, const engine::Color& c) {
    g.color = c;
}

}  // namespace

Tween FadeTo(engine::CanvasGroup& group, float alpha, float duration) {
    return Property(
        group, [](const engine::CanvasGroup& g) { return g.alpha; },
        [](engine::CanvasGroup& g, float a) { g.alpha = a; }, alpha, duration);
}

Tween FadeTo(engine::Graphic& graphic, float alpha, float duration) {
    // Touches alpha alone, whereas ColorTo writes all four channels, so the two compete over alpha
    // when they overlap on one graphic.
    return Property(
        graphic, [](const engine::Graphic& g) { return g.color.a; },
        [](engine::Graphic& g, float a) { g.color.a = a; }, alpha, duration);
}

Tween ColorTo(engine::Graphic& graphic, const engine::Color& end, float duration) {
    return Property(graphic, ReadColor, WriteColor, end, duration);
}

Tween BlendableColorTo(engine::Graphic& graphic, const engine::Color& end, float duration) {
    return BlendableProperty(graphic, ReadColor, WriteColor, end, duration);
}

}  // namespace qm::tween
