/*
 * Drives the daily rewards logic and its window through a simulated engine whose wall clock starts
 * at a known moment. Build creates and wires the objects, and Tick runs frames until the rewards'
 * own timer moves. The tests then read the outcome from the logic, the stored preferences, the
 * labels and marker, and the coin total. The window catches up with a tick on a later frame, so
 * the tests run one more frame between a tick and a look at the marker. A stored claim is written
 * before the rewards are built, so that their first tick judges it.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/platform/preferences.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/text.h"
#include "game/ads/daily_rewards.h"
#include "game/ads/daily_rewards_button.h"
#include "game/ads/daily_rewards_panel.h"
#include "game/ads/round_trip_date.h"
#include "game/boot/game_services.h"
#include "game/core/coins_manager.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using game::DailyRewards;
using game::DailyRewardsButton;
using game::DailyRewardsPanel;
using std::chrono::hours;
using std::chrono::seconds;

// The text carries its own offset, so the 0 passed to ParseRoundTrip with it has no effect on the
// moment.
constexpr const char* kStart = "2024-03-01T08:00:00.0000000+00:00";

// The window as the menu carries it: the rewards' logic on an object of its own, the window with a
// row of 14 reward buttons (each with its status label), the marker and the countdown.
class DailyRewardsTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        game::GameServices::Install(E());
        // The clock is set before a test calls Build because the rewards take their starting time
        // from it: a claim after one tick is stored as 08:00:01.
        E().Clock().Set(game::ToSystemTime(*game::ParseRoundTrip(kStart, 0)), 0);
    }

    // The rewards sit on an object outside the canvas, so they go on ticking while the window is
    // inactive. Pointers kept by the fixture are filled in here.
    void Build(bool windowShown = true) {
        engine::SceneObject& canvas = MakeCanvas();
        canvasObject = &canvas;
        rewardsObject = &scene->CreateObject("DailyRewards");
        rewards = &rewardsObject->Attach<DailyRewards>();
        window = &MakeRect(canvas, "DailyRewardsPanel", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}})
                      .Owner();
        // This comes before the panel is attached, so with false the panel has not yet been active
        // when the test starts and its first showing is the test's own step.
        window->SetActive(windowShown);
        engine::SceneObject& row =
            MakeRect(*window, "Rewards", RectSpec{{}, {}, {}, {}, {1400, 400}}).Owner();
        for (int i = 0; i < 14; ++i) {
            // The x positions run from -650 for i = 0 to 650 for i = 13. At 90 wide and 100 apart
            // the buttons do not overlap, and the outer edges at 695 stay inside half the row's
            // width of 700.
            engine::Button& button = MakeButton(row, fmt::format("RewardButton{}", i + 1),
                                                {-650.0f + 100.0f * static_cast<float>(i), 0.0f}, {90, 90});
            engine::Text& status = MakeRect(button.Owner(), "Status").Owner().Attach<engine::Text>();
            auto& reward = button.Owner().Attach<DailyRewardsButton>();
            reward._statusText.Reset(&status);
            buttons.push_back(&reward);
        }
        marker = &MakeImage(row, "Ready").Owner();
        countdown = &MakeRect(*window, "Countdown").Owner().Attach<engine::Text>();
        panel = &window->Attach<DailyRewardsPanel>();
        // The references are filled in by hand before a frame runs, as no authored content
        // supplies them here.
        panel->_dailyRewards.Reset(rewards);
        panel->_readyImage.Reset(marker);
        panel->_txtTimeDue.Reset(countdown);
        // The panel receives the buttons in creation order, index 0 for reward 1. The tests use
        // the same order when they turn a reward number into an index.
        for (DailyRewardsButton* b : buttons) {
            panel->_rewardButtons.emplace_back(b);
        }
    }

    // Takes the window and the rewards away, puts the wall clock back at the start and builds anew.
    void Rebuild() {
        canvasObject->Destroy();
        rewardsObject->Destroy();
        Frames(1);
        // Build only appends to this list. Without the clear, Status(1) would still read the first
        // button of the destroyed window.
        buttons.clear();
        E().Clock().Set(game::ToSystemTime(Start()), 0);
        Build();
    }

    // Runs frames through `count` ticks of the rewards' clock (about a second of game time each:
    // sixty frame times summed in floats may fall just short of a second, so a tick can take 61).
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Waiting for the timer to change ends the loop right at a tick, which a fixed frame
            // count could miss by one. The limit of 62 leaves one frame to spare over the longest
            // tick. A failed ASSERT returns from Tick alone, and the calling test carries on.
            const game::DateTime before = rewards->timer;
            ASSERT_TRUE(FramesUntil([&] { return rewards->timer != before; }, 62));
        }
    }

    std::string Status(int reward) const {
        // Reward numbers start at 1. A 0 would turn into the largest size_t, so at() throws
        // instead of reading outside the list.
        return buttons.at(static_cast<size_t>(reward - 1))->_statusText->text;
    }
    std::vector<std::string> Statuses() const {
        std::vector<std::string> out;
        for (const DailyRewardsButton* b : buttons) {
            out.push_back(b->_statusText->text);
        }
        return out;
    }
    // The reward button the marker sits on (1-based), or 0.
    int MarkerOn() const {
        // The marker is found by its parent. Build places it in the row itself, which matches no
        // button and gives 0. A hidden marker still reports its button, so the tests check
        // ActiveFlag separately.
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (marker->Parent() == &buttons[i]->Owner()) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }
    // Writes the same two keys a claim writes, so a test can start in the middle of a cycle. Call
    // it before Build or Rebuild, as the claim has to be there for the first tick.
    void Store(int lastReward, game::DateTime claimedAt) {
        E().Prefs().SetInt(DailyRewards::kLastReward, lastReward);
        E().Prefs().SetString(DailyRewards::kLastRewardTime, game::FormatRoundTrip(claimedAt, 0));
    }
    game::DateTime Start() const { return *game::ParseRoundTrip(kStart, 0); }

    // These are null until Build runs, and Rebuild points them at new objects. They do not keep an
    // object alive, so after window->Destroy() the window, marker, countdown, panel and button
    // pointers must not be used.
    engine::SceneObject* canvasObject = nullptr;
    engine::SceneObject* rewardsObject = nullptr;
    DailyRewards* rewards = nullptr;
    DailyRewardsPanel* panel = nullptr;
    engine::SceneObject* window = nullptr;
    engine::SceneObject* marker = nullptr;
    engine::Text* countdown = nullptr;
    std::vector<DailyRewardsButton*> buttons;
};

TEST_F(DailyRewardsTest, FirstRunOffersRewardOneAboutASecondAfterTheMenuOpens) {
    Build();
    // Two frames are far short of a tick. The state still has its initial values, which shows that
    // the offer is worked out on a tick and not at start-up.
    Frames(2);
    EXPECT_EQ(rewards->availableReward, 0);
    EXPECT_FALSE(rewards->isRewardAvailable);
    Tick();
    EXPECT_EQ(rewards->availableReward, 1);
    EXPECT_TRUE(rewards->isRewardAvailable);
    Frames(1);  // the window redraws while its countdown shows
    EXPECT_EQ(MarkerOn(), 1);
    EXPECT_TRUE(marker->ActiveFlag());
    EXPECT_EQ(Statuses(), std::vector<std::string>(14, "Claim"));
    EXPECT_FALSE(countdown->Owner().ActiveFlag());
    EXPECT_EQ(marker->IndexInParent(), 0) << "the marker is drawn behind the button's label";
}

TEST_F(DailyRewardsTest, ClaimPaysStoresTheClockAndStartsTheCountdown) {
    Build();
    Tick();
    Frames(1);
    ASSERT_TRUE(buttons[0]->ThisButton->Click());
    // No frame runs between the click and these checks: payment, storage and the redraw of the
    // labels all happen within the click.
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 100);
    EXPECT_EQ(E().Prefs().GetInt(DailyRewards::kLastReward), 1);
    // The rewards' own clock, one tick after it was read from the wall clock.
    EXPECT_EQ(E().Prefs().GetString(DailyRewards::kLastRewardTime), "2024-03-01T08:00:01.0000000+00:00");
    EXPECT_EQ(Status(1), "Claimed");
    EXPECT_EQ(Status(2), "Claim");
    EXPECT_FALSE(marker->ActiveFlag());
    // The marker already moves to the next reward while it is hidden, so it only has to be
    // switched on once that reward is due.
    EXPECT_EQ(MarkerOn(), 2);
    EXPECT_TRUE(countdown->Owner().ActiveFlag());
    EXPECT_EQ(rewards->availableReward, 0);

    // The claim was made at 08:00:01 and the next reward is due 24 hours later. One tick on,
    // 24:00:00 less one second leaves 23:59:59, and the second tick takes off one more.
    Tick();
    Frames(1);
    EXPECT_EQ(countdown->text, "23:59:59");
    Tick();
    Frames(1);
    EXPECT_EQ(countdown->text, "23:59:58");

    // Pressing again today pays nothing and stores nothing new.
    const std::string stored = E().Prefs().GetString(DailyRewards::kLastRewardTime);
    // Calling the panel directly reaches the claim without a button. Each of the two calls has to
    // log its own refusal, hence the count of 2 below.
    panel->OnClaimClick();
    panel->OnClaimClick();
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 100);
    EXPECT_EQ(E().Prefs().GetString(DailyRewards::kLastRewardTime), stored);
    EXPECT_EQ(Log().Count(DailyRewards::kAlreadyClaimed), 2u);
}

// What the first clock tick finds for a stored claim made some time before the clock's start.
TEST_F(DailyRewardsTest, StoredClaimDecidesTheRewardOnOffer) {
    struct Case {
        const char* name;
        std::optional<int> lastReward;  // nullopt: nothing stored
        // Age of the claim at the first tick. A negative value puts the claim in the future.
        hours before;
        int available;
        // What the logic holds after the tick, which is 0 once the cycle has started over, even if
        // the stored number was higher.
        int lastRewardAfter;
        bool offered;
    };
    // Rebuild destroys the existing canvas and rewards through their pointers, so there has to be
    // a first set before the loop.
    Build();
    // The rows at 24, 47 and 48 hours mark the edges: at 24 and 47 the claim of reward 3 leads to
    // 4, while at 48 the cycle falls back to 1. Reward 14 has no successor and also leads to 1. A
    // claim lying 25 hours ahead is treated like yesterday's.
    const Case cases[] = {
        {"never claimed", std::nullopt, hours(0), 1, 0, true},
        {"claimed an hour ago", 3, hours(1), 0, 3, false},
        {"claimed yesterday", 3, hours(24), 4, 3, true},
        {"claimed almost two days ago", 3, hours(47), 4, 3, true},
        {"a day missed", 3, hours(48), 1, 0, true},
        {"long gone", 9, hours(24 * 40), 1, 0, true},
        {"cycle complete yesterday", 14, hours(24), 1, 0, true},
        {"clock set back a day", 3, hours(-25), 4, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the claim of the case before, which would otherwise decide the outcome of a case
        // that stores nothing.
        E().Prefs().DeleteAll();
        if (c.lastReward) {
            // One second on: the first tick's clock.
            Store(*c.lastReward, Start() + seconds(1) - c.before);
        }
        Rebuild();
        Tick();
        EXPECT_EQ(rewards->availableReward, c.available);
        EXPECT_EQ(rewards->lastReward, c.lastRewardAfter);
        EXPECT_EQ(rewards->isRewardAvailable, c.offered);
    }
}

TEST_F(DailyRewardsTest, AdvancingTheRewardsClockMovesAlongOrRestartsTheCycle) {
    struct Case {
        const char* name;
        int days;
        int available;
    };
    Build();
    for (const Case& c : {Case{"next day", 1, 3}, Case{"a day missed", 2, 1}}) {
        SCOPED_TRACE(c.name);
        E().Prefs().DeleteAll();
        // At the first tick this claim is 24 hours and one second old, so reward 2 is on offer.
        // Claiming it gives the test a fresh claim to advance from.
        Store(1, Start() - hours(24));
        Rebuild();
        Tick();
        Frames(1);
        ASSERT_EQ(rewards->availableReward, 2);
        panel->OnClaimClick();
        ASSERT_EQ(E().Prefs().GetInt(DailyRewards::kLastReward), 2);
        // With the second of the following tick, one press makes the claim 24 hours and one second
        // old, which offers reward 3. Two presses make it 48 hours and one second, past the limit,
        // and reward 1 returns.
        for (int d = 0; d < c.days; ++d) {
            panel->OnAdvanceDayClick();
        }
        EXPECT_EQ(rewards->availableReward, 0) << "nothing changes before the next tick";
        Tick();
        EXPECT_EQ(rewards->availableReward, c.available);
        Frames(1);
        EXPECT_EQ(MarkerOn(), c.available);
        EXPECT_TRUE(marker->ActiveFlag());
    }
}

TEST_F(DailyRewardsTest, TheRewardsClockRunsOnGameTimeNotTheWallClock) {
    Build();
    Tick();
    panel->OnClaimClick();
    // The wall clock jumping a day later changes nothing for a clock already running.
    E().Clock().Advance(hours(25));
    Tick(2);
    EXPECT_EQ(rewards->availableReward, 0);
    // Paused, it stands still.
    const game::DateTime before = rewards->timer;
    E().GetTime().SetTimeScale(0.0f);
    // At normal speed 300 frames are about five seconds, time enough for several ticks, so an
    // unchanged timer proves that the time scale stops it.
    Frames(300);
    EXPECT_EQ(rewards->timer, before);
    E().GetTime().SetTimeScale(1.0f);
    Tick();
    EXPECT_EQ(rewards->timer, before + seconds(1));
}

TEST_F(DailyRewardsTest, WrongButtonsLogWhyAndPayNothing) {
    Store(1, Start() + seconds(1) - hours(24));
    Build();
    Tick();
    Frames(1);
    ASSERT_EQ(rewards->availableReward, 2);
    // Index 2 is reward 3, which is ahead of the offer, and index 0 is reward 1, which is already
    // claimed. The two refusals log different messages.
    buttons[2]->ThisButton->Click();
    EXPECT_TRUE(Log().Contains("Cannot Claim this reward! Can only claim reward #2"));
    buttons[0]->ThisButton->Click();
    EXPECT_EQ(Log().Count(DailyRewards::kAlreadyClaimed), 1u);
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 0);
    EXPECT_EQ(E().Prefs().GetInt(DailyRewards::kLastReward), 1);
}

TEST_F(DailyRewardsTest, ClaimingTheLastRewardMarksEveryButtonAndTheNextDayStartsAgain) {
    Store(13, Start() + seconds(1) - hours(24));
    Build();
    Tick();
    Frames(1);
    ASSERT_EQ(rewards->availableReward, 14);
    buttons[13]->ThisButton->Click();
    EXPECT_EQ(Statuses(), std::vector<std::string>(14, "Claimed"));
    EXPECT_FALSE(marker->ActiveFlag());
    // A day after reward 14 the count goes back to 1, and the labels must all lose their claimed
    // state with it.
    panel->OnAdvanceDayClick();
    Tick();
    Frames(1);
    EXPECT_EQ(rewards->availableReward, 1);
    EXPECT_EQ(Statuses(), std::vector<std::string>(14, "Claim"));
    EXPECT_EQ(MarkerOn(), 1);
}

TEST_F(DailyRewardsTest, ResetInTheMiddleOfTheCycleStartsItAgain) {
    Store(6, Start() + seconds(1) - hours(24));
    Build();
    Tick();
    Frames(1);
    ASSERT_EQ(rewards->availableReward, 7);
    // The stored key is gone at once, but the offer is only worked out again on the next tick, so
    // the test ticks before it claims.
    panel->OnResetClick();
    EXPECT_FALSE(E().Prefs().HasKey(DailyRewards::kLastReward));
    Tick();
    Frames(1);
    EXPECT_EQ(rewards->availableReward, 1);
    panel->OnClaimClick();
    EXPECT_EQ(E().Prefs().GetInt(DailyRewards::kLastReward), 1);
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 100);
}

// The game only writes the round-trip form; an unreadable stored time counts as no claim.
TEST_F(DailyRewardsTest, UnreadableStoredTimeIsWarnedOnceAndOffersRewardOne) {
    E().Prefs().SetInt(DailyRewards::kLastReward, 5);
    E().Prefs().SetString(DailyRewards::kLastRewardTime, "03/01/2024 08:00:00");
    Build();
    // Five ticks give the logic several chances to read the bad text. A warning on each of them
    // would be counted below, where exactly one is expected.
    Tick(5);
    EXPECT_EQ(rewards->availableReward, 1);
    EXPECT_EQ(rewards->lastReward, 0);
    EXPECT_TRUE(rewards->isRewardAvailable);
    EXPECT_EQ(Log().Count("03/01/2024 08:00:00", engine::LogLevel::Warning), 1u);
    Frames(1);
    EXPECT_EQ(Statuses(), std::vector<std::string>(14, "Claim"));
    // Claiming still works from this state and replaces the stored 5 with 1.
    panel->OnClaimClick();
    EXPECT_EQ(E().Prefs().GetInt(DailyRewards::kLastReward), 1);
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 100);
}

// Hidden, the window hears nothing and draws nothing; the rewards' clock runs all the same.
TEST_F(DailyRewardsTest, AWindowFirstShownLaterShowsTheStateOfThatMoment) {
    Build(false);
    Tick(3);
    EXPECT_EQ(rewards->availableReward, 1);
    // The label is still empty after three ticks, so the offer was made without the hidden panel
    // drawing it.
    EXPECT_EQ(Status(1), "");
    window->SetActive(true);
    Frames(1);
    EXPECT_EQ(MarkerOn(), 1);
    EXPECT_EQ(Statuses(), std::vector<std::string>(14, "Claim"));
    // Every enabled window pays for its own claim; a destroyed one no longer hears the rewards.
    window->Destroy();
    Frames(1);
    // The rewards object stores the claim itself, while the coins are paid by a listening window.
    // With the window gone the stored number becomes 1 and the total stays 0.
    rewards->ClaimPrize(1);
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 0);
    EXPECT_EQ(E().Prefs().GetInt(DailyRewards::kLastReward), 1);
}

}  // namespace
}  // namespace qm::test
