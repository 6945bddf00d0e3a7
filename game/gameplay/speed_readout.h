#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"

namespace qm::game {

// The speed shown on the driving screen: the player's car's speed in whole km/h (rounded) in
// `_speedText`, 0 while there is no player car. The text is rewritten only when the number changes.
class SpeedReadout final : public engine::Component {
  public:
    engine::Ref<engine::Text> _speedText;

    // The number on show now; -1 before the first frame.
    int ShownKmh() const { return _shownKmh; }

    void WhenEnabled() override;
    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<SpeedReadout>& t) {
        t.Field("_speedText", &SpeedReadout::_speedText);
    }

  private:
    void Show(int kmh);

    int _shownKmh = -1;
};

}  // namespace qm::game
