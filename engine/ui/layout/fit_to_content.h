#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class TextMetrics;
class UiRect;

enum class FitMode { None, Preferred };
inline EnumNames ReflectEnum(FitMode) {
    return {{"None", 0}, {"Preferred", 1}};
}

// Sizes its object's rectangle to what it holds (see PreferredSizeOf), per axis: a scroll view's
// content row grows with its layout group's children.
class FitToContent final : public Component {
  public:
    FitMode horizontalFit = FitMode::None;
    FitMode verticalFit = FitMode::None;

    // Engine use (layout pass): sets `rect.size` on the fitted axes, in a parent of `parentSize`.
    void Fit(UiRect& rect, glm::vec2 parentSize, const TextMetrics& metrics) const;

    static void Reflect(TypeBuilder<FitToContent>& t) {
        t.Field("horizontalFit", &FitToContent::horizontalFit)
            .Field("verticalFit", &FitToContent::verticalFit);
    }
};

}  // namespace qm::engine
