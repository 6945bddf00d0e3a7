#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "game/ads/daily_rewards.h"
#include "game/ads/daily_rewards_button.h"

namespace qm::game {

// The daily-rewards window: a row of reward buttons with their status, a marker on the next
// reward, a countdown while today's reward is claimed, and 100 coins for every claim. The main menu
// shows and hides it; it hears its DailyRewards from its start until it is destroyed.
class DailyRewardsPanel : public engine::Component {
  public:
    static constexpr int kCoinsPerClaim = 100;

    engine::Ref<DailyRewards> _dailyRewards;
    // Moved onto the button of the next reward.
    engine::Ref<engine::SceneObject> _readyImage;
    engine::Ref<engine::Text> _txtTimeDue;
    // Element i is reward i + 1; siblings under one parent, in this order.
    std::vector<engine::Ref<DailyRewardsButton>> _rewardButtons;

    void WhenStarted() override;
    void EveryFrame() override;
    void WhenDestroyed() override;

    // Claims whichever reward is available now.
    void OnClaimClick();
    void ClaimReward(int day);
    void UpdateUI();
    // Test controls: forget the stored claim; move the rewards' clock a day or an hour on.
    void OnResetClick();
    void OnAdvanceDayClick();
    void OnAdvanceHourClick();
    // The main menu's toggle closes the window; this does nothing.
    void OnCloseRewardsClick() {}

    void OnClaimPrize(int day);
    void OnPrizeAlreadyClaimed(int day) { (void)day; }

    static void Reflect(engine::TypeBuilder<DailyRewardsPanel>& t) {
        t.Field("_dailyRewards", &DailyRewardsPanel::_dailyRewards)
            .Field("_readyImage", &DailyRewardsPanel::_readyImage)
            .Field("_txtTimeDue", &DailyRewardsPanel::_txtTimeDue)
            .Field("_rewardButtons", &DailyRewardsPanel::_rewardButtons)
            .Operation("OnClaimClick", &DailyRewardsPanel::OnClaimClick)
            .Operation("ClaimReward", &DailyRewardsPanel::ClaimReward)
            .Operation("UpdateUI", &DailyRewardsPanel::UpdateUI)
            .Operation("OnResetClick", &DailyRewardsPanel::OnResetClick)
            .Operation("OnAdvanceDayClick", &DailyRewardsPanel::OnAdvanceDayClick)
            .Operation("OnAdvanceHourClick", &DailyRewardsPanel::OnAdvanceHourClick)
            .Operation("OnCloseRewardsClick", &DailyRewardsPanel::OnCloseRewardsClick);
    }
};

}  // namespace qm::game
