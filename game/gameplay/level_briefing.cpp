/*
 * Fills in the level number and objective, then runs one routine that shows the banner and, if
 * due, the controls hint. The routine first waits for the driving screen to be live, then counts
 * the banner's seconds and hides what it showed.
 */
#include "game/gameplay/level_briefing.h"

#include <fmt/format.h>

#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "game/core/preference_keys.h"
#include "game/gameplay/game_manager.h"

namespace qm::game {

void LevelBriefing::WhenStarted() {
    const GameManager* manager = GetEngine().FindInScenes<GameManager>(true);
    if (engine::Text* level = _levelText.Get(); level && manager) {
        level->SetText(fmt::format("Level {}", manager->VisitLevel() + 1));
    }
    _objectiveText->SetText(_objective);
    StartRoutine(ShowBanner());
}

engine::Routine LevelBriefing::ShowBanner() {
    engine::SceneObject& banner = *_banner;
    banner.SetActive(true);
    engine::Preferences& prefs = GetEngine().Prefs();
    engine::SceneObject* hint = _controlsHint.Get();
    const bool withHint = hint && _showControlsHint && !prefs.HasKey(PreferenceKeys::kControlsHintShown);
    if (withHint) {
        hint->SetActive(true);
    }
    // Counted from the moment the player drives: the driving screen may still be hidden.
    engine::SceneObject* screen = _drivingScreen.Get();
    engine::SceneObject& timer = screen ? *screen : banner;
    if (!timer.IsLive()) {
        co_await engine::WaitUntil{[&timer] { return timer.IsLive(); }};
    }
    // Recorded only once the screen is live, so a player who leaves during the fly-through still
    // gets the hint next time. `withHint` was settled earlier, so writing the key does not stop
    // the hint being hidden below.
    if (withHint) {
        prefs.SetInt(PreferenceKeys::kControlsHintShown, 1);
    }
    co_await engine::WaitSeconds{_bannerSeconds};
    banner.SetActive(false);
    if (engine::SceneObject* shown = _controlsHint.Get(); shown && withHint) {
        shown->SetActive(false);
    }
}

}  // namespace qm::game
