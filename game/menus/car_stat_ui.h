#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/slider.h"

namespace qm::game {

// One stat bar of the showroom. Each value it is given animates up from 0 over 0.5 s (out-quad);
// an earlier animation is not cut short, so two may write the bar until both end.
class CarStatUI final : public engine::Component {
  public:
    static constexpr float kFillSeconds = 0.5f;

    // Its minimum and maximum are authored.
    engine::Ref<engine::Slider> _statSlider;

    float MaxValue() const { return _statSlider->maxValue; }
    void SetStatValue(float newValue);

    // Replays the bar's value from 0.
    void WhenEnabled() override;

    static void Reflect(engine::TypeBuilder<CarStatUI>& t) {
        t.Field("_statSlider", &CarStatUI::_statSlider);
    }
};

}  // namespace qm::game
