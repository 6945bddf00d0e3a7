#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"

namespace qm::game {

// On a pause or result window of the driving screen: while the window is open, the keyboard and
// gamepad focus sits on its default button, visibly, so Enter or the pad's A presses that button.
// The arrow keys and WASD drive the car, so they never move the focus away (the other buttons are
// authored out of keyboard navigation; this holds the focus even when something else took it).
// `_focusRing` is shown while the default button has the visible focus.
class DefaultFocus : public engine::Component {
  public:
    engine::Ref<engine::Button> _defaultButton;
    // Optional: a frame drawn around the default button.
    engine::Ref<engine::SceneObject> _focusRing;

    void WhenEnabled() override;
    void WhenDisabled() override;
    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<DefaultFocus>& t) {
        t.Field("_defaultButton", &DefaultFocus::_defaultButton)
            .Field("_focusRing", &DefaultFocus::_focusRing);
    }

  private:
    void Hold();
};

}  // namespace qm::game
