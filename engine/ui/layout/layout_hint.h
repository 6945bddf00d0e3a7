#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// What a layout group should know about one child beyond its own size.
class LayoutHint final : public Component {
  public:
    // The layout group places the other children as if this one were not there.
    bool ignoreLayout = false;
    // Size the child asks for when the group controls its size, in canvas units; negative: none
    // (text measures itself, a nested group sums its children, anything else asks for 0).
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;

    static void Reflect(TypeBuilder<LayoutHint>& t) {
        t.Field("ignoreLayout", &LayoutHint::ignoreLayout)
            .Field("preferredWidth", &LayoutHint::preferredWidth)
            .Field("preferredHeight", &LayoutHint::preferredHeight);
    }
};

}  // namespace qm::engine
