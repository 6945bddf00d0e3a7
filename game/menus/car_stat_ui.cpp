#include "game/menus/car_stat_ui.h"

#include "packages/tween/tweens.h"

namespace qm::game {

void CarStatUI::WhenEnabled() {
    SetStatValue(_statSlider->Value());
}

void CarStatUI::SetStatValue(float newValue) {
    // Read as 0 at the start, so the bar always fills from empty.
    tween::Property(
        *_statSlider, [](const engine::Slider&) { return 0.0f; },
        [](engine::Slider& slider, float value) { slider.SetValue(value); }, newValue, kFillSeconds);
}

}  // namespace qm::game
