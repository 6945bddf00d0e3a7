/*
 * Multiplies colour and tint channel by channel; the inherited alpha scales opacity only, so red,
 * green and blue are not premultiplied.
 */
#include "engine/ui/graphic.h"

namespace qm::engine {

Color Graphic::FinalColor() const {
    return Color{color.r * _tint.r, color.g * _tint.g, color.b * _tint.b,
                 color.a * _tint.a * _inheritedAlpha};
}

}  // namespace qm::engine
