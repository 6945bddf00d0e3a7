#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/ui/button.h"
#include "game/menus/animated_window.h"

namespace qm::game {

// The last first-run profile window: two gender buttons, the chosen one yellow. Going on stores
// "Profile" = 1 and opens the main menu; going back returns to the avatar window.
class InfoPanel final : public AnimatedWindow {
  public:
    static constexpr engine::Color kChosenColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr engine::Color kOtherColor{1.0f, 1.0f, 1.0f, 1.0f};

    engine::Ref<engine::SceneObject> _mainMenu;
    engine::Ref<engine::SceneObject> _avatarSelectionPanel;
    // Exactly two: entry 0 and entry 1.
    std::vector<engine::Ref<engine::Button>> _genderButtons;

    void WhenStarted() override;

    // Any index but 0 chooses the second button.
    void SelectGender(int index);
    void OpenMainMenu();
    // Back to the avatar window, with the window hand-over.
    void GoBack();

    static void Reflect(engine::TypeBuilder<InfoPanel>& t) {
        t.Field("_mainMenu", &InfoPanel::_mainMenu)
            .Field("_avatarSelectionPanel", &InfoPanel::_avatarSelectionPanel)
            .Field("_genderButtons", &InfoPanel::_genderButtons)
            .Operation("SelectGender", &InfoPanel::SelectGender)
            .Operation("OpenMainMenu", &InfoPanel::OpenMainMenu)
            .Operation("GoBack", &InfoPanel::GoBack);
    }
};

}  // namespace qm::game
