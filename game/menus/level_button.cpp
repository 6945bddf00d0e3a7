/*
 * Writes one level's state into the widgets of its button; LevelSelectionManager calls it for the
 * row entries in use and a second time for the level to play.
 */
#include "game/menus/level_button.h"

#include "engine/ui/image.h"

namespace qm::game {

void LevelButton::Initialize(int levelNum, const std::string& levelStatus, bool isLocked,
                             bool showTrafficSign, int stars) {
    _levelNumText->SetText(std::to_string(levelNum));
    _levelStatusText->SetText(levelStatus);
    for (size_t i = 0; i < _stars.size(); ++i) {
        // With stars = 2, entries 0 and 1 show and later ones are hidden; 0 hides them all.
        _stars[i]->SetActive(static_cast<int>(i) < stars);
    }
    Button->interactable = !isLocked;
    if (engine::Image* image = Button->Owner().Find<engine::Image>()) {
        image->sprite = isLocked ? _lockedSprite : _unlockedSprite;
    }
    if (showTrafficSign) {
        _trafficSignImage->SetActive(true);
    } else {
        _trafficSignImage->SetActive(false);
        _lockedImage->SetActive(isLocked);
        _levelNumText->Owner().SetActive(!isLocked);
    }
}

}  // namespace qm::game
