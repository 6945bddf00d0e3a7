#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace qm::game {

// One reward of the daily-rewards window: its button and the status under it.
class DailyRewardsButton : public engine::Component {
  public:
    static constexpr const char* kClaim = "Claim";
    static constexpr const char* kClaimed = "Claimed";

    // The button on this object, found when the component is created.
    engine::Ref<engine::Button> ThisButton;
    engine::Ref<engine::Text> _statusText;

    void WhenCreated() override;

    // "Claim" when `isAvailable`, else "Claimed".
    void UpdateStatus(bool isAvailable);

    static void Reflect(engine::TypeBuilder<DailyRewardsButton>& t) {
        t.Field("_statusText", &DailyRewardsButton::_statusText);
    }
};

}  // namespace qm::game
