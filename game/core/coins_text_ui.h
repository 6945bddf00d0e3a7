#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"

namespace qm::game {

// A coin label: shows the stored total when enabled and every new total while enabled. A disabled
// label hears nothing and catches up when enabled again.
class CoinsTextUI : public engine::Component {
  public:
    engine::Ref<engine::Text> _coinsText;

    void WhenEnabled() override;
    void WhenDisabled() override;

    // Shows `coins` in decimal digits, with no grouping.
    void UpdateCoinsText(int coins);

    static void Reflect(engine::TypeBuilder<CoinsTextUI>& t) {
        t.Field("_coinsText", &CoinsTextUI::_coinsText)
            .Operation("UpdateCoinsText", &CoinsTextUI::UpdateCoinsText);
    }
};

}  // namespace qm::game
