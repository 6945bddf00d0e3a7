#pragma once

#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"

namespace qm::engine {

// How a partly filled image is cut: along x, along y, or as a pie slice around its centre.
enum class FillMethod { Horizontal, Vertical, Radial };
inline EnumNames ReflectEnum(FillMethod) {
    return {{"Horizontal", 0}, {"Vertical", 1}, {"Radial", 2}};
}

// Where the fill starts: Left/Right for horizontal fills, Bottom/Top for vertical ones; for radial
// fills, the side of the rectangle the slice grows from.
enum class FillOrigin { Left, Right, Bottom, Top };
inline EnumNames ReflectEnum(FillOrigin) {
    return {{"Left", 0}, {"Right", 1}, {"Bottom", 2}, {"Top", 3}};
}

// A sprite drawn over the object's rectangle, tinted by `color` (inherited from Graphic). The sprite
// is a name the renderer resolves (procedural sprites included); an empty name draws a plain quad.
class Image final : public Graphic {
  public:
    std::string sprite;
    // Visible part, 0 (nothing) .. 1 (whole image); clamped where it is used.
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    // Radial fills only: the slice grows clockwise from its origin.
    bool fillClockwise = true;

    GraphicKind Kind() const override { return GraphicKind::Image; }
    // fillAmount clamped to 0..1.
    float ClampedFill() const;

    static void Reflect(TypeBuilder<Image>& t) {
        t.Field("sprite", &Image::sprite)
            .Field("fillAmount", &Image::fillAmount)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillClockwise", &Image::fillClockwise);
    }
};

}  // namespace qm::engine
