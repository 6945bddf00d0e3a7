#include "game/gameplay/loading_ad_panel.h"

#include <string>

#include "engine/core/scene_object.h"

namespace qm::game {

void LoadingAdPanel::WhenEnabled() {
    _countdown = StartRoutine(StartCountdown());
}

// A routine ends by itself only when the object goes inactive; a disabled panel must stop too.
void LoadingAdPanel::WhenDisabled() {
    StopRoutine(_countdown);
    _countdown = {};
}

engine::Routine LoadingAdPanel::StartCountdown() {
    _currentTime = _waitTimeInSeconds;
    while (true) {
        _countdownText->SetText(std::to_string(_currentTime));
        if (_currentTime <= 0) {
            _showInterstitialAdChannel->RaiseEvent();
            co_await engine::WaitRealSeconds{kStepSeconds};
            Owner().SetActive(false);
            co_return;
        }
        co_await engine::WaitRealSeconds{kStepSeconds};
        --_currentTime;
    }
}

}  // namespace qm::game
