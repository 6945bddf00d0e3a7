#pragma once

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// Brings up the analytics service once per start: asks it to check (and repair) what it needs, and
// on success switches on usage-data collection and crash reporting. The check runs on a worker
// thread and its continuation stays there: it touches only the analytics service and the log, never
// game state, so it needs no lock. No retry; nothing happens every frame.
class FirebaseInit : public engine::Component {
  public:
    void WhenStarted() override;

    static void Reflect(engine::TypeBuilder<FirebaseInit>&) {}
};

}  // namespace qm::game
