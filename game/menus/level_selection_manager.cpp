/*
 * Turns saved progress into a row of level buttons, tracks the chosen level and asks for the
 * matching gameplay scene. Each time the window is enabled, BuildButtons sets _unlockedLevels,
 * which then drives the first selection and the scroll position. Presses and that first selection
 * share SelectLevel, and its routine writes the level into the data controller. StartGame reads
 * the mode and time of day from the same controller.
 */
#include "game/menus/level_selection_manager.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui_system.h"
#include "game/core/preference_keys.h"
#include "game/menus/choice_highlight.h"
#include "game/menus/choice_index.h"

namespace qm::game {

void LevelSelectionManager::WhenStarted() {
    for (const auto& level : _levelButtons) {
        LevelButton* button = level.Get();
        if (!button || !button->Button) {
            continue;
        }
        // The sibling index is captured once, so the buttons must not be reordered after this.
        const int index = button->Owner().IndexInParent();
        button->Button->ClickListeners().Add([this, index] { SelectLevel(index); }, &Owner());
    }
}

void LevelSelectionManager::WhenEnabled() {
    BuildButtons();
    SelectLevel(_unlockedLevels);
    OpenAnimation();
    if (IsAuthoredIndex(*this, "_levelButtons", _levelButtons, _unlockedLevels)) {
        if (engine::UiRect* target =
                _levelButtons[static_cast<size_t>(_unlockedLevels)]->Owner().Find<engine::UiRect>()) {
            SnapTo(*target);
        }
    }
}

void LevelSelectionManager::WhenDisabled() {
    // Left true after an interrupted highlight, this flag would make the SelectLevel call at the
    // next opening return early.
    _isSelecting = false;
}

void LevelSelectionManager::BuildButtons() {
    const GameModes mode = _dataController->SelectedGameMode;
    const int count = _dataController->LevelCountOf(mode);
    const int stored = GetEngine().Prefs().GetInt(PreferenceKeys::UnlockedLevelsKey(mode),
                                                  PreferenceKeys::kUnlockedLevelsDefault);
    // With 10 levels, a stored 12 becomes 9 and a stored -2 becomes 0; with no levels the inner
    // max keeps the upper bound at 0.
    _unlockedLevels = std::clamp(stored, 0, std::max(count - 1, 0));
    if (static_cast<int>(_levelButtons.size()) < count) {
        GetEngine().GetLog().Error(
            fmt::format("{}: {} level buttons for the {} levels of {}; the others are not shown", DebugPath(),
                        _levelButtons.size(), count, GameModeName(mode)));
    }
    const bool signs = mode == GameModes::SignLearning;
    for (const auto& level : _levelButtons) {
        LevelButton* button = level.Get();
        if (!button) {
            continue;
        }
        const int s = button->Owner().IndexInParent();
        if (s < count) {
            button->Owner().SetActive(true);
            // With _unlockedLevels = 3, siblings 0 to 2 end as passed with three stars, sibling 3
            // is given the play state after the loop, and 4 onwards are locked.
            const bool locked = s > _unlockedLevels;
            button->Initialize(s + 1, std::string(locked ? kLockedStatus : kUnlockedStatus), locked, signs,
                               locked ? 0 : kPassedStars);
        } else {
            button->Owner().SetActive(false);
        }
    }
    // This subscript is a list position while the loop used sibling indices, so the two orders
    // must agree.
    if (static_cast<size_t>(_unlockedLevels) < _levelButtons.size()) {
        _levelButtons[static_cast<size_t>(_unlockedLevels)]->Initialize(
            _unlockedLevels + 1, std::string(kPlayStatus), false, signs, 0);
    }
}

void LevelSelectionManager::SelectLevel(int index) {
    if (_isSelecting || !IsAuthoredIndex(*this, "_levelButtons", _levelButtons, index)) {
        return;
    }
    StartRoutine(OnSelection(index));
}

engine::Routine LevelSelectionManager::OnSelection(int index) {
    engine::SceneObject& next = _levelButtons.at(static_cast<size_t>(index))->Owner();
    return RunChoiceHighlight(_isSelecting, _selectedLevelObject, next,
                              [this, index](engine::SceneObject& chosen) {
                                  MoveHighlight(*_selectedImageObject, chosen, true);
                                  _dataController->CurrentLevel = index;
                              });
}

void LevelSelectionManager::SnapTo(engine::UiRect& target) {
    if (auto* ui = GetEngine().FindExtension<engine::UiSystem>()) {
        // BuildButtons may just have shown or hidden buttons, so the layout is brought up to date
        // before positions are read.
        ui->ForceLayoutUpdate();
    }
    const engine::UiRect& view = *scrollView->Owner().Find<engine::UiRect>();
    const float cx = view.WorldToLocal(contentPanel->LocalToWorld({0.0f, 0.0f})).x;
    const float tx = view.WorldToLocal(target.LocalToWorld({0.0f, 0.0f})).x;
    // Both x values are in the view's space, so the current scroll cancels out. With cx = -200 and
    // tx = 350 the target lies 550 right of the content pivot, and the content's x is set to -550;
    // y is kept.
    contentPanel->SetAnchoredPosition({cx - tx, contentPanel->anchorOffset.y});
}

void LevelSelectionManager::StartGame() {
    GameSceneSO* day = nullptr;
    GameSceneSO* night = nullptr;
    switch (_dataController->SelectedGameMode) {
        case GameModes::Parking:
            day = _parkingDayScene.Get();
            night = _parkingNightScene.Get();
            break;
        case GameModes::SignLearning:
            day = _signLearningDayScene.Get();
            night = _signLearningNightScene.Get();
            break;
        // This window holds no scene for this mode, so nothing is raised.
        case GameModes::FreeMode:
            return;
    }
    _loadSceneChannel->RaiseEvent(_dataController->SelectedWeatherMode == WeatherModes::Night ? night : day,
                                  true, true);
}

void LevelSelectionManager::GoToModeSelectionManager() {
    CloseAnimation(*_modeSelectionManager);
}

}  // namespace qm::game
