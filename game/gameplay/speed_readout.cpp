#include "game/gameplay/speed_readout.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/runtime/engine.h"
#include "game/gameplay/car_access.h"

namespace qm::game {

void SpeedReadout::WhenEnabled() {
    _shownKmh = -1;
}

void SpeedReadout::EveryFrame() {
    const engine::SceneObject* car = cars::ActivePlayer(GetEngine());
    Show(car ? static_cast<int>(std::lround(cars::SpeedKmh(*car))) : 0);
}

void SpeedReadout::Show(int kmh) {
    if (kmh == _shownKmh) {
        return;
    }
    _shownKmh = kmh;
    // Formatted in place: a number this short stays inside the string's own buffer, so a change
    // allocates nothing.
    char digits[16];
    const auto written = fmt::format_to_n(digits, sizeof(digits), "{}", kmh);
    _speedText->text.assign(digits, written.out);
}

}  // namespace qm::game
