#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"
#include "game/menus/animated_window.h"

namespace qm::game {

// The first of the three first-run profile windows. When the profile was completed before (the
// preferences hold "Profile", whatever its value) it hands over to the main menu at once, with no
// close animation. The chosen country is highlighted and stored nowhere.
class CountrySelectionPanel final : public AnimatedWindow {
  public:
    engine::Ref<engine::SceneObject> _mainMenu;
    engine::Ref<engine::SceneObject> _avatarSelection;
    engine::Ref<engine::UiRect> _selectedImage;
    // In sibling order; a button's country is its sibling index.
    std::vector<engine::Ref<engine::Button>> _countries;

    engine::Ref<engine::SceneObject> _selectedCountryObject;
    bool _isSelecting = false;

    void WhenCreated() override;
    void WhenStarted() override;
    void WhenDisabled() override;

    // Highlights country `index` unless a highlight is still moving; an index outside `_countries`
    // is logged and ignored.
    void SelectCountry(int index);
    void OpenAvatarSelection();

    static void Reflect(engine::TypeBuilder<CountrySelectionPanel>& t) {
        t.Field("_mainMenu", &CountrySelectionPanel::_mainMenu)
            .Field("_avatarSelection", &CountrySelectionPanel::_avatarSelection)
            .Field("_selectedImage", &CountrySelectionPanel::_selectedImage)
            .Field("_countries", &CountrySelectionPanel::_countries)
            .Field("_selectedCountryObject", &CountrySelectionPanel::_selectedCountryObject)
            .Field("_isSelecting", &CountrySelectionPanel::_isSelecting)
            .Operation("SelectCountry", &CountrySelectionPanel::SelectCountry)
            .Operation("OpenAvatarSelection", &CountrySelectionPanel::OpenAvatarSelection);
    }

  private:
    engine::Routine OnSelection(int index);
};

}  // namespace qm::game
