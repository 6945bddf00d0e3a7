/*
 * Routes avatar clicks and the initial choice through SelectAvatar, which starts a highlight
 * routine only when none is running and the index is valid. `_isSelecting` is the guard shared by
 * that check, the routine and the disable handler.
 */
#include "game/menus/avatar_selection_panel.h"

#include "game/menus/choice_highlight.h"
#include "game/menus/choice_index.h"

namespace qm::game {

void AvatarSelectionPanel::WhenStarted() {
    for (const auto& avatar : _avatars) {
        engine::Button* button = avatar.Get();
        if (!button) {
            continue;
        }
        const engine::Ref<engine::Button> self(button);
        button->ClickListeners().Add(
            [this, self] {
                if (engine::Button* b = self.Get()) {
                    // The index is read at click time from the button's place among its siblings,
                    // so `_avatars` must keep that same order.
                    SelectAvatar(b->Owner().IndexInParent());
                }
            },
            &Owner());
    }
    SelectAvatar(0);
}

void AvatarSelectionPanel::WhenDisabled() {
    // If the flag stayed true after closing mid-highlight, SelectAvatar would ignore clicks when
    // the window reopens.
    _isSelecting = false;
}

void AvatarSelectionPanel::SelectAvatar(int index) {
    if (_isSelecting || !IsAuthoredIndex(*this, "_avatars", _avatars, index)) {
        return;
    }
    StartRoutine(OnSelection(index));
}

engine::Routine AvatarSelectionPanel::OnSelection(int index) {
    // SelectAvatar has already checked the index before starting this routine.
    engine::SceneObject& next = _avatars.at(static_cast<size_t>(index))->Owner();
    return RunChoiceHighlight(_isSelecting, _selectedAvatarObject, next, [this](engine::SceneObject& chosen) {
        MoveHighlight(_selectedImage->Owner(), chosen, true, kHighlightOffset);
    });
}

void AvatarSelectionPanel::OpenInfoPanel() {
    CloseAnimation(*_infoPanel);
}

void AvatarSelectionPanel::GoBack() {
    CloseAnimation(*_countrySelectionPanel);
}

}  // namespace qm::game
