#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// Clips the branch below its object to the object's rectangle: nothing outside is drawn or takes
// the pointer. A scroll view's viewport carries one.
class RectMask final : public Component {
  public:
    static void Reflect(TypeBuilder<RectMask>&) {}
};

}  // namespace qm::engine
