/*
 * Exercises the manager that turns a rewarded advertisement into coins or a change of weather. A
 * request stores the reward and asks for an advertisement over the ShowRewardedAd channel; the
 * controller shows it, and once the network pays out, RewardedAdComplete makes the manager grant
 * what it stored. Manager and controller meet only in these channels, so both must be wired to the
 * same assets. SetUp has to finish the first loads before a test makes a request, because a
 * request with nothing loaded is refused.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/ad_rewards_manager.h"
#include "game/gameplay/weather_controller.h"
#include "tests/game/ads/ads_fixture.h"

namespace qm::test {
namespace {

using Reward = game::AdRewardsManager::AdRewards;

// A drive's rewarded-ad buttons beside its weather effects, with the controller of the persistent
// scene answering them.
class AdRewardsManagerTest : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        data->SelectedWeatherMode = game::WeatherModes::Rain;
        rain = &scene->CreateObject("Rain");
        snow = &scene->CreateObject("Snow");
        snow->SetActive(false);
        engine::SceneObject& w = scene->CreateObject("Weather");
        // Kept inactive while it is wired, so that activation finds the data controller and both
        // effects already set.
        w.SetActive(false);
        weather = &w.Attach<game::WeatherController>();
        weather->dataController.Reset(data);
        weather->rainVfx.Reset(rain);
        weather->snowVfx.Reset(snow);
        w.SetActive(true);
        StartController();
        SettleLoads();
    }
    // Each call adds one more manager listening to the same two channels, so managers from earlier
    // calls keep answering until they are disabled or destroyed.
    game::AdRewardsManager& MakeManager() {
        engine::SceneObject& o = scene->CreateObject("AdRewardsManager");
        o.SetActive(false);
        auto& m = o.Attach<game::AdRewardsManager>();
        m._weatherController.Reset(weather);
        m._showRewardedAdChannel.Reset(Channel("ShowRewardedAd"));
        m._rewardedAdCompleteChannel.Reset(Channel("RewardedAdComplete"));
        o.SetActive(true);
        return m;
    }
    // Watches the rewarded advertisement on screen to its end and closes it.
    void WatchToTheEnd() {
        Frames(1);
        // EarnShowing() needs an advertisement on screen, hence the frame before it. A failed
        // assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(network->EarnShowing());
        Frames(1);
        network->CloseShowing();
        Frames(36);  // the next rewarded advertisement loads
    }

    engine::SceneObject* rain = nullptr;
    engine::SceneObject* snow = nullptr;
    game::WeatherController* weather = nullptr;
};

TEST_F(AdRewardsManagerTest, EachRequestGrantsItsRewardWhenTheAdvertisementPaysOut) {
    struct Case {
        void (game::AdRewardsManager::*request)();
        Reward remembered;
        int coins;
        bool rain, snow;
    };
    // The order matters, since one manager and one pair of effects serve all three cases: snow
    // swaps the effects, rain swaps them back, and the coins case expects rain only because the
    // second case left it on.
    const std::vector<Case> cases{
        {&game::AdRewardsManager::ShowRewardedAdForSnowyWeather, Reward::WeatherSnow, 0, false, true},
        {&game::AdRewardsManager::ShowRewardedAdForRainyWeather, Reward::WeatherRain, 0, true, false},
        {&game::AdRewardsManager::ShowRewardedAdForCoins, Reward::Coins, 100, true, false},
    };
    game::AdRewardsManager& manager = MakeManager();
    for (const Case& c : cases) {
        // Coins add up over the cases, so each one compares the difference.
        const int before = game::CoinsManager::TotalCoins();
        (manager.*c.request)();
        // The reward is stored by the request itself, before the advertisement has opened.
        EXPECT_EQ(manager._currentReward, c.remembered);
        WatchToTheEnd();
        // The 100 coins are the manager's own amount; the network's prize of 10 coins is not what
        // gets added.
        EXPECT_EQ(game::CoinsManager::TotalCoins() - before, c.coins);
        EXPECT_EQ(rain->ActiveFlag(), c.rain);
        EXPECT_EQ(snow->ActiveFlag(), c.snow);
        EXPECT_EQ(manager._currentReward, c.remembered) << "never cleared";
    }
    EXPECT_EQ(data->SelectedWeatherMode, game::WeatherModes::Rain);
}

TEST_F(AdRewardsManagerTest, NoAdvertisementNoReward) {
    game::AdRewardsManager& manager = MakeManager();
    network->SetFillOverride(false);
    // SetUp has already loaded an advertisement. Loading again with the fill off discards it and
    // leaves none ready, which is what makes the next request fail.
    controller->LoadRewardedAd();
    Frames(35);
    manager.ShowRewardedAdForRainyWeather();  // nothing to show: no reward, and the game goes on
    // Switched off by hand so that a wrongly granted rain reward would show up as the flag turning
    // on again.
    rain->SetActive(false);
    Frames(35);
    EXPECT_FALSE(network->ShowingFormat().has_value());
    EXPECT_FALSE(rain->ActiveFlag());

    network->SetFillOverride(std::nullopt);
    Frames(35);  // the load started by the refused request still found nothing; load again
    controller->LoadRewardedAd();
    Frames(35);
    // This request replaces the remembered rain, so the payout is 100 coins and both effects stay
    // off.
    manager.ShowRewardedAdForCoins();
    WatchToTheEnd();
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 100);
    EXPECT_FALSE(rain->ActiveFlag());
    EXPECT_FALSE(snow->ActiveFlag());
}

TEST_F(AdRewardsManagerTest, EveryEnabledListenerGrantsItsOwnReward) {
    struct Case {
        int managers;
        bool disableOne;
        int coins;
    };
    for (const Case& c : {Case{1, false, 100}, Case{2, false, 200}, Case{2, true, 100}}) {
        std::vector<game::AdRewardsManager*> managers;
        managers.reserve(static_cast<size_t>(c.managers));
        for (int i = 0; i < c.managers; ++i) {
            managers.push_back(&MakeManager());
        }
        if (c.disableOne) {
            managers.back()->SetEnabled(false);
        }
        // No request is made on these new managers, so the reward they grant is the one they start
        // out with: 100 coins each, 200 for two, and 100 when one of the two is disabled.
        const int before = game::CoinsManager::TotalCoins();
        // Asked for elsewhere (a menu's button): each enabled manager grants its remembered reward.
        Channel("ShowRewardedAd")->RaiseEvent();
        WatchToTheEnd();
        EXPECT_EQ(game::CoinsManager::TotalCoins() - before, c.coins) << c.managers << " " << c.disableOne;
        // Managers left alive would pay in the next case too: the second case would count three of
        // them and 300 coins instead of 200.
        for (game::AdRewardsManager* m : managers) {
            m->Owner().Destroy();
        }
        Frames(1);
    }
}

}  // namespace
}  // namespace qm::test
