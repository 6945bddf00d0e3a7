#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout/alignment.h"

namespace qm::engine {

class TextMetrics;

// A label drawn in its object's rectangle, tinted by `color` (inherited from Graphic). Text takes no
// pointer by default, so a label on a button lets the press through to the button.
class Text final : public Graphic {
  public:
    std::string text;
    // Font size in canvas units (the height of a capital, roughly).
    float fontSize = 32.0f;
    Alignment alignment = Alignment::UpperLeft;
    // Break lines at spaces to fit the rectangle's width.
    bool wrap = true;

    Text() { raycastTarget = false; }

    GraphicKind Kind() const override { return GraphicKind::Text; }
    // Size the text needs: unwrapped, or wrapped into `width` when `wrap` is set and `width` > 0.
    glm::vec2 PreferredSize(const TextMetrics& metrics, float width) const;

    void SetText(const std::string& value) { text = value; }

    static void Reflect(TypeBuilder<Text>& t) {
        t.Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment)
            .Field("wrap", &Text::wrap)
            .Operation("SetText", &Text::SetText);
    }
};

}  // namespace qm::engine
