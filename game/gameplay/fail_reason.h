#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// Beside a zone that can fail the level: the line the failed window shows when this zone failed it
// ("You hit the barrier").
class FailReason : public engine::Component {
  public:
    std::string reason;

    static void Reflect(engine::TypeBuilder<FailReason>& t) { t.Field("reason", &FailReason::reason); }
};

// The reason authored beside `zone`, or empty.
inline std::string_view FailReasonOf(const engine::Component& zone) {
    const auto* r = zone.Owner().Find<FailReason>();
    return r ? std::string_view(r->reason) : std::string_view();
}

}  // namespace qm::game
