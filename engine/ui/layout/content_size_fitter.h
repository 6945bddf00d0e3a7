#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class TextMetrics;
class UiRect;

enum class FitMode { Unconstrained, PreferredSize };
inline EnumNames ReflectEnum(FitMode) { return {{"Unconstrained", 0}, {"PreferredSize", 1}}; }

// Sizes its object's rectangle to what it holds (see PreferredSizeOf), per axis: a scroll view's
// content row grows with its layout group's children.
class ContentSizeFitter final : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Engine use (layout pass): sets `rect.size` on the fitted axes, in a parent of `parentSize`.
    void Fit(UiRect& rect, glm::vec2 parentSize, const TextMetrics& metrics) const;

    static void Reflect(TypeBuilder<ContentSizeFitter>& t) {
        t.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
    }
};

}  // namespace qm::engine
