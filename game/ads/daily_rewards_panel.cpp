/*
 * Connects the reward buttons and window controls to DailyRewards and draws its state. A press
 * calls ClaimPrize; a successful claim comes back through onClaimPrize, where the UI is redrawn
 * and the coins are added, so payment sits in one place whichever control made the claim. UpdateUI
 * only reads the reward fields; working them out is left to CheckRewards.
 */
#include "game/ads/daily_rewards_panel.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <fmt/format.h>

#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "game/core/coins_manager.h"

namespace qm::game {

void DailyRewardsPanel::WhenStarted() {
    engine::Ref<DailyRewardsPanel> self(this);
    for (const engine::Ref<DailyRewardsButton>& reward : _rewardButtons) {
        engine::Ref<DailyRewardsButton> button = reward;
        // The day is the button's place among its siblings when it is pressed.
        reward->ThisButton->ClickListeners().Add(
            [self, button] {
                // Both references are checked at press time, since the panel or the button may be
                // gone by then. The sibling index starts at 0, so the first button claims reward
                // 1.
                if (DailyRewardsPanel* panel = self.Get(); panel && button.Get()) {
                    panel->_dailyRewards->ClaimPrize(button->Owner().IndexInParent() + 1);
                }
            },
            this);
    }
    _dailyRewards->onClaimPrize.Subscribe(this, &DailyRewardsPanel::OnClaimPrize);
    _dailyRewards->onPrizeAlreadyClaimed.Subscribe(this, &DailyRewardsPanel::OnPrizeAlreadyClaimed);
    UpdateUI();
}

void DailyRewardsPanel::WhenDestroyed() {
    // The subscriptions are made in WhenStarted, so a panel that never started has none to remove.
    if (!HasStarted()) {
        return;
    }
    if (DailyRewards* rewards = _dailyRewards.Get()) {
        rewards->onClaimPrize.Unsubscribe(this, &DailyRewardsPanel::OnClaimPrize);
        rewards->onPrizeAlreadyClaimed.Unsubscribe(this, &DailyRewardsPanel::OnPrizeAlreadyClaimed);
    }
}

void DailyRewardsPanel::EveryFrame() {
    engine::Text* countdown = _txtTimeDue.Get();
    if (!countdown || !countdown->IsRunning()) {
        return;
    }
    if (_dailyRewards->isRewardAvailable) {
        UpdateUI();
        return;
    }
    // Hours of the day only: whole days are not shown.
    const auto left = std::max(std::chrono::floor<std::chrono::seconds>(_dailyRewards->nextRewardAvailableIn),
                               std::chrono::seconds(0));
    // Fractions were rounded down and negatives raised to zero above. 5.9 seconds shows 00:00:05,
    // and exactly 24 hours shows 00:00:00.
    const std::chrono::hh_mm_ss<std::chrono::seconds> parts(left % std::chrono::hours(24));
    countdown->SetText(fmt::format("{:02}:{:02}:{:02}", parts.hours().count(), parts.minutes().count(),
                                   parts.seconds().count()));
}

void DailyRewardsPanel::OnClaimClick() {
    _dailyRewards->ClaimPrize(_dailyRewards->availableReward);
    UpdateUI();
}

void DailyRewardsPanel::ClaimReward(int day) {
    _dailyRewards->ClaimPrize(day);
}

void DailyRewardsPanel::UpdateUI() {
    DailyRewards& rewards = *_dailyRewards;
    const int count = static_cast<int>(_rewardButtons.size());
    if (rewards.totalRewards > count) {
        GetEngine().GetLog().Error(fmt::format("{}: {} rewards but only {} reward buttons", DebugPath(),
                                               rewards.totalRewards, count));
    }
    for (int i = 0; i < rewards.totalRewards && i < count; ++i) {
        DailyRewardsButton& button = *_rewardButtons[static_cast<size_t>(i)];
        // `i` counts from 0 and `lastReward` from 1: with `lastReward` 3, buttons 0 to 2 read
        // Claimed, button 3 gets the marker and reads Claim, as do the later ones.
        if (i < rewards.lastReward) {
            button.UpdateStatus(false);
            continue;
        }
        if (i == rewards.lastReward) {
            engine::SceneObject& marker = *_readyImage;
            marker.SetParent(&button.Owner(), true);
            marker.MoveToFirst();
            marker.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
            marker.SetActive(rewards.isRewardAvailable);
        }
        button.UpdateStatus(true);
    }
    _txtTimeDue->Owner().SetActive(!rewards.isRewardAvailable);
}

void DailyRewardsPanel::OnClaimPrize(int day) {
    (void)day;
    // After the last reward of the cycle, such as 14 of 14, no index equals `lastReward` and
    // UpdateUI does not touch the marker, so it is hidden here.
    _readyImage->SetActive(false);
    UpdateUI();
    CoinsManager::SetTotalCoins(CoinsManager::TotalCoins() + kCoinsPerClaim);
}

void DailyRewardsPanel::OnResetClick() {
    _dailyRewards->Reset();
    // Makes the next clock tick find the countdown expired and run CheckRewards, instead of
    // waiting out the rest of the old claim's day.
    _dailyRewards->lastRewardTime = MinimumDate();
    UpdateUI();
}

void DailyRewardsPanel::OnAdvanceDayClick() {
    // Only `timer` moves here; the countdown and the available reward follow at the next clock
    // tick.
    _dailyRewards->timer += std::chrono::hours(24);
    UpdateUI();
}

void DailyRewardsPanel::OnAdvanceHourClick() {
    _dailyRewards->timer += std::chrono::hours(1);
    UpdateUI();
}

}  // namespace qm::game
