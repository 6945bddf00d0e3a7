#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/core/void_event_channel_so.h"
#include "game/gameplay/weather_controller.h"

namespace qm::game {

// Lets the player watch a rewarded advertisement during a drive for 100 coins, rain or snow. The
// request buttons remember the reward and ask for the advertisement; whenever the rewarded
// advertisement pays out while this is enabled, the remembered reward is granted (it is never
// cleared, so a payout asked for elsewhere grants it again).
class AdRewardsManager : public engine::Component {
  public:
    enum class AdRewards { Coins = 0, WeatherRain = 1, WeatherSnow = 2 };
    static constexpr int kCoinsReward = 100;

    engine::Ref<WeatherController> _weatherController;
    engine::AssetRef<VoidEventChannelSO> _showRewardedAdChannel;
    engine::AssetRef<VoidEventChannelSO> _rewardedAdCompleteChannel;
    AdRewards _currentReward = AdRewards::Coins;

    void ShowRewardedAdForCoins();
    void ShowRewardedAdForRainyWeather();
    void ShowRewardedAdForSnowyWeather();

    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(engine::TypeBuilder<AdRewardsManager>& t) {
        t.Field("_weatherController", &AdRewardsManager::_weatherController)
            .Field("_showRewardedAdChannel", &AdRewardsManager::_showRewardedAdChannel)
            .Field("_rewardedAdCompleteChannel", &AdRewardsManager::_rewardedAdCompleteChannel)
            .Field("_currentReward", &AdRewardsManager::_currentReward)
            .Operation("ShowRewardedAdForCoins", &AdRewardsManager::ShowRewardedAdForCoins)
            .Operation("ShowRewardedAdForRainyWeather", &AdRewardsManager::ShowRewardedAdForRainyWeather)
            .Operation("ShowRewardedAdForSnowyWeather", &AdRewardsManager::ShowRewardedAdForSnowyWeather);
    }

  private:
    void Request(AdRewards reward);
    void OnRewardedAdComplete();
};

inline engine::EnumNames ReflectEnum(AdRewardsManager::AdRewards) {
    return {{"Coins", 0}, {"WeatherRain", 1}, {"WeatherSnow", 2}};
}

}  // namespace qm::game
