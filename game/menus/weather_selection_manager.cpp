/*
 * Runs the weather choice and the step after it. Opening pops the buttons in, and completion picks
 * a weather again through SelectWeatherMode, the same entry a click uses. The OnSelection callback
 * stores the pick in the shared data asset, which GoToLevelSelectionMenu later reads, together
 * with the game mode, to decide between another menu and a direct scene load.
 */
#include "game/menus/weather_selection_manager.h"

#include <glm/glm.hpp>

#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "game/core/preference_keys.h"
#include "game/menus/choice_highlight.h"
#include "game/menus/choice_index.h"
#include "packages/tween/sequence.h"
#include "packages/tween/tweens.h"

namespace qm::game {

namespace {

// Shrinks the element at once, when the tween is built, so that a button waiting for its turn in
// the sequence is not seen at full size first.
tween::Tween PopTween(engine::SceneObject& element) {
    element.GetTransform().SetLocalScale(glm::vec3(0.0f));
    return tween::ScaleTo(element, glm::vec3(1.0f), WeatherSelectionManager::kPopSeconds)
        .SetEase(tween::Ease::OutBack);
}

}  // namespace

void WeatherSelectionManager::WhenStarted() {
    for (const auto& mode : _modes) {
        engine::Button* button = mode.Get();
        if (!button) {
            continue;
        }
        const engine::Ref<engine::Button> self(button);
        button->ClickListeners().Add(
            [this, self] {
                // The button is looked up again on each click and skipped if it no longer exists.
                if (engine::Button* b = self.Get()) {
                    SelectWeatherMode(b->Owner().IndexInParent());
                }
            },
            &Owner());
    }
}

void WeatherSelectionManager::WhenEnabled() {
    OpenAnimation();
    PopIn();
}

void WeatherSelectionManager::WhenDisabled() {
    // Clears the guard for the next opening; left true after an interrupted highlight, it would
    // block both clicks and the automatic pick.
    _isSelecting = false;
}

void WeatherSelectionManager::PopIn() {
    // Button k starts at k × 0.1 s: each following one joins the pause appended after the one before.
    tween::Sequence sequence = tween::MakeSequence(GetEngine());
    const size_t count = _modes.size();
    // With three buttons the pops start at 0, 0.1 and 0.2 s and the sequence ends at 0.3 s. An
    // unset button takes no time: the next one joins the pause meant for it.
    for (size_t k = 0; k < count; ++k) {
        engine::Button* button = _modes[k].Get();
        if (!button) {
            continue;
        }
        const tween::Tween pop = PopTween(button->Owner());
        if (k == 0) {
            sequence.Append(pop);
        } else {
            // Join starts the pop together with the last appended item, here the pause, and so
            // right as the previous pop ends.
            sequence.Join(pop);
        }
        // No pause follows the last button, so completion comes as soon as its pop ends.
        if (k + 1 < count) {
            sequence.AppendInterval(kPopSeconds);
        }
    }
    const engine::Ref<WeatherSelectionManager> self(this);
    sequence.OnComplete([self] {
        // The window can be destroyed or stopped before the sequence completes, so both are
        // tested.
        if (WeatherSelectionManager* window = self.Get(); window && window->IsRunning()) {
            window->ChooseAgain();
        }
    });
}

void WeatherSelectionManager::ChooseAgain() {
    int index = 0;
    if (engine::SceneObject* previous = _selectedModeObject.Get()) {
        index = previous->IndexInParent();
        // The pop-in has already brought this button back to full size, so the highlight starts
        // with no earlier choice to undo.
        _selectedModeObject.Reset();
    }
    SelectWeatherMode(index);
}

void WeatherSelectionManager::SelectWeatherMode(int index) {
    // A choice made while a highlight is moving is dropped, not queued.
    if (_isSelecting || !IsAuthoredIndex(*this, "_modes", _modes, index)) {
        return;
    }
    StartRoutine(OnSelection(index));
}

engine::Routine WeatherSelectionManager::OnSelection(int index) {
    engine::SceneObject& next = _modes.at(static_cast<size_t>(index))->Owner();
    return RunChoiceHighlight(_isSelecting, _selectedModeObject, next,
                              [this, index](engine::SceneObject& chosen) {
                                  // The cast relies on the sibling order matching the WeatherModes
                                  // values; asset, highlight and preference are all set from the
                                  // one choice.
                                  _dataController->SelectedWeatherMode = static_cast<WeatherModes>(index);
                                  MoveHighlight(*_selectedImage, chosen, false);
                                  GetEngine().Prefs().SetInt(PreferenceKeys::kSelectedWeather, index);
                              });
}

void WeatherSelectionManager::GoToLevelSelectionMenu() {
    // Other modes need a level first, so nothing is loaded here and the chosen weather waits in
    // the data asset.
    if (_dataController->SelectedGameMode != GameModes::FreeMode) {
        CloseAnimation(*_levelSelectionMenu);
        return;
    }
    // Only Night picks the night scene; each other weather loads the day scene.
    GameSceneSO* scene = _dataController->SelectedWeatherMode == WeatherModes::Night
                             ? _freeRoamNightScene.Get()
                             : _freeRoamDayScene.Get();
    _loadSceneChannel->RaiseEvent(scene, true, true);
}

void WeatherSelectionManager::GoBack() {
    CloseAnimation(*_modeSelectionMenu);
}

}  // namespace qm::game
