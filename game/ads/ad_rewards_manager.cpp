/*
 * Turns a request for a reward into a request for an advertisement, and a raised completion
 * channel into the reward. The two halves share only _currentReward, so the latest request
 * decides: coins, then rain before the payout, grants rain.
 */
#include "game/ads/ad_rewards_manager.h"

#include "game/core/coins_manager.h"

namespace qm::game {

void AdRewardsManager::WhenEnabled() {
    _rewardedAdCompleteChannel->OnEventRaised.Subscribe(this, &AdRewardsManager::OnRewardedAdComplete);
}

void AdRewardsManager::WhenDisabled() {
    _rewardedAdCompleteChannel->OnEventRaised.Unsubscribe(this, &AdRewardsManager::OnRewardedAdComplete);
}

void AdRewardsManager::ShowRewardedAdForCoins() {
    Request(AdRewards::Coins);
}

void AdRewardsManager::ShowRewardedAdForRainyWeather() {
    Request(AdRewards::WeatherRain);
}

void AdRewardsManager::ShowRewardedAdForSnowyWeather() {
    Request(AdRewards::WeatherSnow);
}

void AdRewardsManager::Request(AdRewards reward) {
    // Stored before the event is raised, so a payout during RaiseEvent already sees the new
    // choice.
    _currentReward = reward;
    _showRewardedAdChannel->RaiseEvent();
}

void AdRewardsManager::OnRewardedAdComplete() {
    switch (_currentReward) {
        case AdRewards::Coins:
            // A total of 250 becomes 350.
            CoinsManager::SetTotalCoins(CoinsManager::TotalCoins() + kCoinsReward);
            break;
        case AdRewards::WeatherRain:
            _weatherController->StartRainVfx();
            break;
        case AdRewards::WeatherSnow:
            _weatherController->StartSnowVfx();
            break;
    }
}

}  // namespace qm::game
