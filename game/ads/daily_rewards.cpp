/*
 * Works out which daily reward may be claimed and records claims in the preferences. EveryFrame
 * advances `timer` once a second and, when the countdown has run out, calls CheckRewards, which
 * rebuilds the reward state from the stored time and number. ClaimPrize writes both and calls
 * CheckRewards again before raising its event, so listeners see the new state. Since
 * `lastRewardTime` starts at the minimum date, the first tick already reads the stored claim.
 */
#include "game/ads/daily_rewards.h"

#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"

namespace qm::game {

namespace {
constexpr DateTicks kDay = std::chrono::hours(24);
}

void DailyRewards::WhenCreated() {
    Initialize();
}

void DailyRewards::Initialize() {
    timer = ToDateTime(GetEngine().Clock().Now());
    _isInitialized = true;
}

int DailyRewards::LocalOffsetMinutes() const {
    return GetEngine().Clock().UtcOffsetMinutes(ToSystemTime(timer));
}

void DailyRewards::EveryFrame() {
    _t += GetEngine().GetTime().DeltaTime();
    if (_t < 1.0f) {
        return;
    }
    timer += std::chrono::seconds(1);
    nextRewardAvailableIn = (lastRewardTime - timer) + kDay;
    if (nextRewardAvailableIn.count() <= 0) {
        CheckRewards();
    }
    // What is above one second is dropped, so this clock runs a little behind real time.
    _t = 0.0f;
}

void DailyRewards::CheckRewards() {
    if (!_isInitialized) {
        Initialize();
    }
    engine::Preferences& prefs = GetEngine().Prefs();
    const std::string stored = prefs.GetString(kLastRewardTime);
    lastReward = prefs.GetInt(kLastReward, 0);
    if (stored.empty()) {
        isRewardAvailable = true;
        availableReward = 1;
        return;
    }
    const std::optional<DateTime> parsed = ParseRoundTrip(stored, LocalOffsetMinutes());
    if (!parsed) {
        // The game only ever writes the round-trip form; anything else is no claim to go by.
        if (_warnedAbout != stored) {
            _warnedAbout = stored;
            GetEngine().GetLog().Warning(fmt::format(
                "The stored LastRewardTime \"{}\" is not a round-trip date; daily rewards start again "
                "from reward 1",
                stored));
        }
        isRewardAvailable = true;
        availableReward = 1;
        lastReward = 0;
        return;
    }
    lastRewardTime = *parsed;
    // Whole 24-hour spans, not calendar days: 23 hours gives 0, 47 gives 1 and 48 gives 2. The
    // absolute value treats a stored time ahead of `timer` like one equally far behind.
    const int64_t days = std::llabs((timer - lastRewardTime).count()) / kDay.count();
    if (days == 0) {
        availableReward = 0;
    } else if (days == 1) {
        isRewardAvailable = true;
        // With 14 rewards, a last claim of 3 offers 4, and a last claim of 14 offers 1.
        if (lastReward == totalRewards) {
            availableReward = 1;
            lastReward = 0;
        } else {
            availableReward = lastReward + 1;
        }
    } else {
        isRewardAvailable = true;
        availableReward = 1;
        lastReward = 0;
    }
}

void DailyRewards::ClaimPrize(int day) {
    // `availableReward` is 0 when nothing can be claimed, so without the lower bound a day of 0
    // would match it.
    if (day >= 1 && availableReward == day) {
        // Cleared by hand because the CheckRewards call below finds 0 days passed, and that branch
        // leaves this flag alone.
        isRewardAvailable = false;
        engine::Preferences& prefs = GetEngine().Prefs();
        prefs.SetInt(kLastReward, day);
        prefs.SetString(kLastRewardTime, FormatRoundTrip(timer, LocalOffsetMinutes()));
        CheckRewards();
        onClaimPrize.Raise(&GetEngine().GetLog(), day);
    } else if (day <= lastReward) {
        onPrizeAlreadyClaimed.Raise(&GetEngine().GetLog(), day);
        GetEngine().GetLog().Info(kAlreadyClaimed);
    } else {
        GetEngine().GetLog().Info(fmt::format("{}{}", kCannotClaim, availableReward));
    }
}

void DailyRewards::Reset() {
    engine::Preferences& prefs = GetEngine().Prefs();
    prefs.DeleteKey(kLastReward);
    prefs.DeleteKey(kLastRewardTime);
}

}  // namespace qm::game
