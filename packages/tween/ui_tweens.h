#pragma once

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "packages/tween/tween.h"

// Tweens of UI widgets; as in tweens.h, each starts at once with the default ease on game time,
// and ends silently if its widget is destroyed.

namespace qm::tween {

// The group's alpha (0 transparent .. 1 opaque), which fades its whole branch.
Tween FadeTo(engine::CanvasGroup& group, float alpha, float duration);
// The alpha of an image's (or text's) colour; its red, green and blue are left alone.
Tween FadeTo(engine::Graphic& graphic, float alpha, float duration);
// An image's (or text's) whole colour.
Tween ColorTo(engine::Graphic& graphic, const engine::Color& end, float duration);
// As ColorTo, but blendable: overlapping blendable colour tweens on one graphic add up, each adding
// its own change since its last frame.
Tween BlendableColorTo(engine::Graphic& graphic, const engine::Color& end, float duration);

}  // namespace qm::tween
