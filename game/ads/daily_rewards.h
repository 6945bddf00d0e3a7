#pragma once

#include <string>
#include <string_view>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "game/ads/round_trip_date.h"

namespace qm::game {

// The daily reward's logic: one claim a day along a cycle of `totalRewards`. Claiming on the day
// after the last claim moves along the cycle, missing a day starts it again, finishing it starts it
// again. It keeps its own clock: the wall clock's local time when created, then one second per
// second of game time (it stops while the game is paused), so the stored claim times are that
// clock's. The claim is stored under "LastReward" and "LastRewardTime" (round-trip date text).
class DailyRewards : public engine::Component {
  public:
    static constexpr std::string_view kLastRewardTime = "LastRewardTime";
    static constexpr std::string_view kLastReward = "LastReward";
    static constexpr const char* kAlreadyClaimed = "Reward already claimed. Try again tomorrow";
    static constexpr const char* kCannotClaim = "Cannot Claim this reward! Can only claim reward #";

    DateTime timer{};
    DateTime lastRewardTime = MinimumDate();
    // lastRewardTime + 24 hours − timer, as of the last clock tick.
    DateTicks nextRewardAvailableIn{0};
    // 1-based number of the reward that may be claimed now; 0 when none.
    int availableReward = 0;
    int totalRewards = 14;
    bool isRewardAvailable = false;
    // The reward claimed last in the current cycle; 0 at the start of a cycle.
    int lastReward = 0;
    // Raised with the day after a successful claim, and with the day pressed when it was claimed.
    engine::CallbackList<void(int)> onClaimPrize{"onClaimPrize"};
    engine::CallbackList<void(int)> onPrizeAlreadyClaimed{"onPrizeAlreadyClaimed"};

    void WhenCreated() override;
    void EveryFrame() override;

    // Claims reward number `day` if it is the one available now; otherwise logs why not.
    void ClaimPrize(int day);
    // Deletes the stored claim; nothing in memory changes.
    void Reset();

    void Initialize();
    // Reads the stored claim back and works out which reward is available.
    void CheckRewards();

    static void Reflect(engine::TypeBuilder<DailyRewards>& t) {
        t.Field("totalRewards", &DailyRewards::totalRewards)
            .Field("availableReward", &DailyRewards::availableReward)
            .Field("isRewardAvailable", &DailyRewards::isRewardAvailable)
            .Field("lastReward", &DailyRewards::lastReward)
            .Operation("ClaimPrize", &DailyRewards::ClaimPrize)
            .Operation("Reset", &DailyRewards::Reset);
    }

  private:
    int LocalOffsetMinutes() const;

    float _t = 0.0f;
    bool _isInitialized = false;
    // The unreadable stored time warned about last, so that a clock tick does not repeat it.
    std::string _warnedAbout;
};

}  // namespace qm::game
