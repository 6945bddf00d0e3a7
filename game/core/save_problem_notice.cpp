/*
 * Polls the store's save-problem counter every frame and shows a timed notice when it has grown.
 */
#include "game/core/save_problem_notice.h"

#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"

namespace qm::game {

void SaveProblemNotice::WhenStarted() {
    notice->SetActive(false);
}

void SaveProblemNotice::EveryFrame() {
    engine::Engine& engine = GetEngine();
    const engine::Preferences& prefs = engine.Prefs();
    const double now = engine.GetTime().RealTime();
    // Several problems since the last frame give one notice, and a new one while it shows restarts
    // the time: raised at 10 s with 6 s to show, it hides at 16 s.
    if (prefs.SaveProblemCount() > _told) {
        _told = prefs.SaveProblemCount();
        _showing = true;
        _hideAt = now + showSeconds;
        notice->SetActive(true);
    } else if (_showing && (now >= _hideAt || prefs.SaveProblem().empty())) {
        _showing = false;
        notice->SetActive(false);
    }
}

}  // namespace qm::game
