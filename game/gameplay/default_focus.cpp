/*
 * Keeps keyboard focus on one default button while enabled, reasserting it every frame, and shows
 * a ring object along with it.
 */
#include "game/gameplay/default_focus.h"

#include "engine/runtime/engine.h"
#include "engine/ui/ui_system.h"

namespace qm::game {

void DefaultFocus::WhenEnabled() {
    Hold();
}

void DefaultFocus::WhenDisabled() {
    auto* ui = GetEngine().FindExtension<engine::UiSystem>();
    engine::Button* button = _defaultButton.Get();
    // Focus that has already moved to another control is left alone.
    if (ui && button && ui->Focused() == button) {
        ui->SetFocus(nullptr);
    }
    if (engine::SceneObject* ring = _focusRing.Get()) {
        ring->SetActive(false);
    }
}

void DefaultFocus::EveryFrame() {
    Hold();
}

void DefaultFocus::Hold() {
    auto* ui = GetEngine().FindExtension<engine::UiSystem>();
    engine::Button* button = _defaultButton.Get();
    if (!ui || !button) {
        return;
    }
    // A button that is focused but not visibly so is focused again.
    if (ui->Focused() != button || !button->HasVisibleFocus()) {
        ui->SetFocus(button);
    }
    if (engine::SceneObject* ring = _focusRing.Get()) {
        // The ring follows the button, so it hides when the button's object is not live.
        ring->SetActive(button->Owner().IsLive());
    }
}

}  // namespace qm::game
