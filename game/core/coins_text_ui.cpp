/*
 * Shows the coin total as text, following change callbacks while enabled.
 */
#include "game/core/coins_text_ui.h"

#include <string>

#include "game/core/coins_manager.h"

namespace qm::game {

void CoinsTextUI::WhenEnabled() {
    // Changes made while disabled were not heard, so the text is first refreshed from the stored
    // total.
    UpdateCoinsText(CoinsManager::TotalCoins());
    CoinsManager::OnCoinsChanged.Subscribe(this, &CoinsTextUI::UpdateCoinsText);
}

void CoinsTextUI::WhenDisabled() {
    CoinsManager::OnCoinsChanged.Unsubscribe(this, &CoinsTextUI::UpdateCoinsText);
}

void CoinsTextUI::UpdateCoinsText(int coins) {
    _coinsText->SetText(std::to_string(coins));
}

}  // namespace qm::game
