#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"
#include "game/menus/animated_window.h"

namespace qm::game {

// The second first-run profile window: the player's avatar, highlighted and stored nowhere.
class AvatarSelectionPanel final : public AnimatedWindow {
  public:
    // Where the highlight sits from the chosen button's pivot.
    static constexpr glm::vec3 kHighlightOffset{0.321f, 0.018f, 0.0f};

    engine::Ref<engine::SceneObject> _infoPanel;
    engine::Ref<engine::SceneObject> _countrySelectionPanel;
    // In sibling order; a button's avatar is its sibling index.
    std::vector<engine::Ref<engine::Button>> _avatars;
    engine::Ref<engine::UiRect> _selectedImage;

    engine::Ref<engine::SceneObject> _selectedAvatarObject;
    bool _isSelecting = false;

    void WhenStarted() override;
    void WhenDisabled() override;

    // Highlights avatar `index` unless a highlight is still moving; an index outside `_avatars` is
    // logged and ignored.
    void SelectAvatar(int index);
    void OpenInfoPanel();
    void GoBack();

    static void Reflect(engine::TypeBuilder<AvatarSelectionPanel>& t) {
        t.Field("_infoPanel", &AvatarSelectionPanel::_infoPanel)
            .Field("_countrySelectionPanel", &AvatarSelectionPanel::_countrySelectionPanel)
            .Field("_avatars", &AvatarSelectionPanel::_avatars)
            .Field("_selectedImage", &AvatarSelectionPanel::_selectedImage)
            .Field("_selectedAvatarObject", &AvatarSelectionPanel::_selectedAvatarObject)
            .Field("_isSelecting", &AvatarSelectionPanel::_isSelecting)
            .Operation("SelectAvatar", &AvatarSelectionPanel::SelectAvatar)
            .Operation("OpenInfoPanel", &AvatarSelectionPanel::OpenInfoPanel)
            .Operation("GoBack", &AvatarSelectionPanel::GoBack);
    }

  private:
    engine::Routine OnSelection(int index);
};

}  // namespace qm::game
