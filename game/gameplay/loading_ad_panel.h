#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "engine/ui/text.h"
#include "game/core/void_event_channel_so.h"

namespace qm::game {

// The small panel over a level's result window that counts down and then asks for the interstitial
// advertisement. Each enable starts the countdown afresh from _waitTimeInSeconds, one number a second
// of real time (so it runs while the game is paused); at 0 it raises the channel and a second later
// deactivates its own object. Disabling the panel stops the countdown and nothing is requested.
class LoadingAdPanel : public engine::Component {
  public:
    static constexpr double kStepSeconds = 1.0;

    // Shows the remaining seconds.
    engine::Ref<engine::Text> _countdownText;
    // The number the countdown starts from; 0 or below requests the advertisement at once.
    int _waitTimeInSeconds = 3;
    // Raised to request the interstitial advertisement.
    engine::AssetRef<VoidEventChannelSO> _showInterstitialAdChannel;
    // The number shown now.
    int _currentTime = 0;

    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(engine::TypeBuilder<LoadingAdPanel>& t) {
        t.Field("_countdownText", &LoadingAdPanel::_countdownText)
            .Field("_waitTimeInSeconds", &LoadingAdPanel::_waitTimeInSeconds)
            .Field("_showInterstitialAdChannel", &LoadingAdPanel::_showInterstitialAdChannel)
            .Field("_currentTime", &LoadingAdPanel::_currentTime);
    }

  private:
    engine::Routine StartCountdown();

    engine::RoutineHandle _countdown;
};

}  // namespace qm::game
