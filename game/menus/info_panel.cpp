/*
 * Colours the pair of gender buttons and ends the profile steps by storing the completion mark.
 */
#include "game/menus/info_panel.h"

#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "game/core/preference_keys.h"

namespace qm::game {

void InfoPanel::WhenStarted() {
    SelectGender(0);
}

void InfoPanel::SelectGender(int index) {
    // Index 5 picks entry 1 and leaves entry 0 as the other; at() throws if the list holds fewer
    // than two.
    engine::Button& chosen = *_genderButtons.at(index != 0 ? 1 : 0);
    engine::Button& other = *_genderButtons.at(index != 0 ? 0 : 1);
    if (engine::Image* image = chosen.Owner().Find<engine::Image>()) {
        image->color = kChosenColor;
    }
    if (engine::Image* image = other.Owner().Find<engine::Image>()) {
        image->color = kOtherColor;
    }
}

void InfoPanel::OpenMainMenu() {
    // CountrySelectionPanel looks for this key when created, and skips itself if it is there.
    GetEngine().Prefs().SetInt(PreferenceKeys::kProfile, 1);
    CloseAnimation(*_mainMenu);
}

void InfoPanel::GoBack() {
    CloseAnimation(*_avatarSelectionPanel);
}

}  // namespace qm::game
