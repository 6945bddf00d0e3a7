#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// A marker scenes may carry; it does nothing in the game.
class EditorColdStartup : public engine::Component {
  public:
    static void Reflect(engine::TypeBuilder<EditorColdStartup>&) {}
};

}  // namespace qm::game
