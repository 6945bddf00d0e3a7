/*
 * Runs the game-mode choice: opening starts a timed pop-in, its completion picks a mode again, and
 * that pick takes the same path as a click, through SelectGameMode and the OnSelection routine.
 * The routine's callback writes the mode to the shared data asset and the preferences and moves
 * the highlight. _isSelecting guards that path, and _selectedModeObject carries the last choice
 * from one opening to the next.
 */
#include "game/menus/mode_selection_manager.h"

#include <glm/glm.hpp>

#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "game/core/coins_manager.h"
#include "game/core/preference_keys.h"
#include "game/menus/choice_highlight.h"
#include "game/menus/choice_index.h"
#include "packages/tween/sequence.h"
#include "packages/tween/tweens.h"

namespace qm::game {

namespace {

// The scale drops to 0 as soon as the tween is built, not when its turn comes, so elements later
// in the sequence stay hidden while they wait. OutBack overshoots full size slightly before
// settling.
tween::Tween PopTween(engine::SceneObject& element) {
    element.GetTransform().SetLocalScale(glm::vec3(0.0f));
    return tween::ScaleTo(element, glm::vec3(1.0f), ModeSelectionManager::kPopSeconds)
        .SetEase(tween::Ease::OutBack);
}

}  // namespace

void ModeSelectionManager::WhenStarted() {
    for (const auto& mode : _modes) {
        engine::Button* button = mode.Get();
        if (!button) {
            continue;
        }
        // The listener keeps a Ref and tests it on each click, as the button may be gone by then.
        // The sibling index is read at click time too, so it follows the current order.
        const engine::Ref<engine::Button> self(button);
        button->ClickListeners().Add(
            [this, self] {
                if (engine::Button* b = self.Get()) {
                    SelectGameMode(b->Owner().IndexInParent());
                }
            },
            &Owner());
    }
}

void ModeSelectionManager::WhenEnabled() {
    _rewardedAdCompleteChannel->OnEventRaised.Subscribe(this, &ModeSelectionManager::AddCoins);
    OpenAnimation();
    PopIn();
}

void ModeSelectionManager::WhenDisabled() {
    _rewardedAdCompleteChannel->OnEventRaised.Unsubscribe(this, &ModeSelectionManager::AddCoins);
    // If a highlight is under way when the window closes, a flag left true would make
    // SelectGameMode ignore all later choices.
    _isSelecting = false;
}

void ModeSelectionManager::PopIn() {
    // 0, 0.2, 0.3 (free coins, joined to the second pause) and 0.5 s.
    const engine::Ref<ModeSelectionManager> self(this);
    // The last pop starts at 0.5 s and lasts 0.1 s, so completion comes at 0.6 s. at() throws if
    // _modes holds fewer than three entries.
    tween::MakeSequence(GetEngine())
        .Append(PopTween(_modes.at(0)->Owner()))
        .AppendInterval(kPopSeconds)
        .Append(PopTween(_modes.at(1)->Owner()))
        .AppendInterval(kPopSeconds)
        .Join(PopTween(*_freeCoins))
        .AppendInterval(kPopSeconds)
        .Append(PopTween(_modes.at(2)->Owner()))
        .OnComplete([self] {
            // Completion comes later than this call, so the window may have been destroyed or
            // stopped in the meantime.
            if (ModeSelectionManager* window = self.Get(); window && window->IsRunning()) {
                window->ChooseAgain();
            }
        });
}

// Repeats the last choice by its sibling index, or takes index 0 when nothing has been highlighted
// yet.
void ModeSelectionManager::ChooseAgain() {
    int index = 0;
    if (engine::SceneObject* previous = _selectedModeObject.Get()) {
        index = previous->IndexInParent();
        // The pop-in has put it back to full size: it is not shrunk again, only re-highlighted.
        _selectedModeObject.Reset();
    }
    SelectGameMode(index);
}

void ModeSelectionManager::SelectGameMode(int index) {
    // The flag is tested first, so a click during a moving highlight is dropped without its index
    // being checked.
    if (_isSelecting || !IsAuthoredIndex(*this, "_modes", _modes, index)) {
        return;
    }
    StartRoutine(OnSelection(index));
}

engine::Routine ModeSelectionManager::OnSelection(int index) {
    engine::SceneObject& next = _modes.at(static_cast<size_t>(index))->Owner();
    return RunChoiceHighlight(_isSelecting, _selectedModeObject, next,
                              [this, index](engine::SceneObject& chosen) {
                                  // The index is cast without a table, so the buttons' sibling
                                  // order must match the GameModes values. The same number goes to
                                  // the preferences.
                                  _dataController->SelectedGameMode = static_cast<GameModes>(index);
                                  MoveHighlight(*_selectedImage, chosen, false);
                                  GetEngine().Prefs().SetInt(PreferenceKeys::kSelectedMode, index);
                              });
}

// Only asks for the advertisement; the coins come through AddCoins when the completion channel is
// raised.
void ModeSelectionManager::ShowRewardedAd() {
    _showRewardedAdChannel->RaiseEvent();
}

void ModeSelectionManager::AddCoins() {
    CoinsManager::SetTotalCoins(CoinsManager::TotalCoins() + kRewardedCoins);
}

void ModeSelectionManager::GoToWeatherSelectionMenu() {
    // Going on hands the background to the window's parent, so the window must have one; GoBack
    // hands it to the window itself.
    MoveBackgroundUnder(*_background, *Owner().Parent(), true);
    CloseAnimation(*_weatherSelectionMenu);
}

void ModeSelectionManager::GoBack() {
    MoveBackgroundUnder(*_background, Owner(), true);
    CloseAnimation(*_carSelectionMenu);
}

}  // namespace qm::game
