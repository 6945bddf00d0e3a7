#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"

namespace qm::engine {

enum class GraphicKind { Image, Text };

// Base of everything the UI draws on its object's rectangle: a colour, and whether it takes
// the pointer. What reaches the screen is FinalColor(): the authored colour, times the tint of a
// selectable's colour transition, with the alpha of the canvas groups above multiplied in.
class Graphic : public Component {
  public:
    Color color;
    // Pointer hits on this graphic's rectangle stop here (and go to the widget it belongs to).
    bool raycastTarget = true;

    // Lets the renderer tell images from text without a cast.
    virtual GraphicKind Kind() const = 0;

    // Multiplier written by a selectable's colour transition; white when nothing tints this graphic.
    const Color& Tint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }
    // Product of the canvas group alphas above (and on) this object, from the last layout pass.
    float InheritedAlpha() const { return _inheritedAlpha; }
    void SetInheritedAlpha(float alpha) { _inheritedAlpha = alpha; }
    Color FinalColor() const;

    static void Reflect(TypeBuilder<Graphic>& t) {
        t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }

  private:
    Color _tint;
    float _inheritedAlpha = 1.0f;
};

}  // namespace qm::engine
