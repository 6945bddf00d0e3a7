/*
 * Lets the player pick a country button, or skips the window when a profile is already stored.
 * Presses and the initial choice go through SelectCountry, which drops them while _isSelecting is
 * set; RunChoiceHighlight sets that flag and clears it when the move ends.
 */
#include "game/menus/country_selection_panel.h"

#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "game/core/preference_keys.h"
#include "game/menus/choice_highlight.h"
#include "game/menus/choice_index.h"

namespace qm::game {

void CountrySelectionPanel::WhenCreated() {
    AnimatedWindow::WhenCreated();
    if (GetEngine().Prefs().HasKey(PreferenceKeys::kProfile)) {
        _mainMenu->SetActive(true);
        Owner().SetActive(false);
    }
}

void CountrySelectionPanel::WhenStarted() {
    for (const auto& country : _countries) {
        engine::Button* button = country.Get();
        if (!button) {
            continue;
        }
        // The listener looks the button up again at press time, so a button that is gone is
        // ignored, and the index follows its current sibling position.
        const engine::Ref<engine::Button> self(button);
        button->ClickListeners().Add(
            [this, self] {
                if (engine::Button* b = self.Get()) {
                    SelectCountry(b->Owner().IndexInParent());
                }
            },
            &Owner());
    }
    SelectCountry(0);
}

void CountrySelectionPanel::WhenDisabled() {
    // A highlight cut short by the window closing must not keep later presses out.
    _isSelecting = false;
}

void CountrySelectionPanel::SelectCountry(int index) {
    if (_isSelecting || !IsAuthoredIndex(*this, "_countries", _countries, index)) {
        return;
    }
    StartRoutine(OnSelection(index));
}

engine::Routine CountrySelectionPanel::OnSelection(int index) {
    // SelectCountry has already checked the index against the list, so at() does not throw here.
    engine::SceneObject& next = _countries.at(static_cast<size_t>(index))->Owner();
    return RunChoiceHighlight(
        _isSelecting, _selectedCountryObject, next,
        [this](engine::SceneObject& chosen) { MoveHighlight(_selectedImage->Owner(), chosen, true); });
}

void CountrySelectionPanel::OpenAvatarSelection() {
    CloseAnimation(*_avatarSelection);
}

}  // namespace qm::game
