/*
 * Keeps a reference to the button on its own object and writes the claim status into a text.
 */
#include "game/ads/daily_rewards_button.h"

#include "engine/core/scene_object.h"

namespace qm::game {

void DailyRewardsButton::WhenCreated() {
    ThisButton.Reset(Owner().Find<engine::Button>());
}

void DailyRewardsButton::UpdateStatus(bool isAvailable) {
    _statusText->SetText(isAvailable ? kClaim : kClaimed);
}

}  // namespace qm::game
