/*
 * Checks the advertising controller from outside: tests raise its channels or change the
 * application's focus, run frames, then compare the log, the network's state and the shared data.
 * Most follow one order: StartController(), SettleLoads(), Mark(), the action, and AdMessages()
 * for what was logged since the mark. The expected strings are the controller's exact log texts,
 * often in exact order, so rewording or reordering a message there breaks tests here. Frame counts
 * stand for the load, close and reward times set in the fixture.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/ads/ads_fixture.h"

namespace qm::test {
namespace {

using ads::AdFormat;
using Strings = std::vector<std::string>;

// Matches a whole message; CountStarting() is for messages whose ending varies.
bool Has(const Strings& messages, const std::string& text) {
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

// rfind with position 0 can match only at the very start, so this counts messages beginning with
// the prefix, not those merely containing it.
size_t CountStarting(const Strings& messages, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(),
                                             [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }));
}

TEST_F(AdsFixture, InitialisationLoadsAppOpenInterstitialAndRewardedInThatOrderAndNoBanner) {
    // Marked before the start, because the three loads are requested inside StartController().
    Mark();
    StartController();
    // Only two frames have passed and a load takes 0.5 s, so the requests are logged but none has
    // been answered, and the rewarded flag is still false.
    EXPECT_EQ(AdMessages(),
              (Strings{"Loading app open ad.", "Loading interstitial ad.", "Loading rewarded ad."}));
    EXPECT_FALSE(data->IsRewardedAdLoaded);
    SettleLoads();
    const Strings messages = AdMessages();
    EXPECT_EQ(CountStarting(messages, "App open ad loaded with response : house creative"), 1u);
    EXPECT_EQ(CountStarting(messages, "Interstitial ad loaded with response : "), 1u);
    EXPECT_EQ(CountStarting(messages, "Rewarded ad loaded with response : "), 1u);
    EXPECT_EQ(CountStarting(messages, "Loading"), 3u);
    EXPECT_EQ(CountStarting(messages, "Creating"), 0u);
    EXPECT_EQ(network->BannersOnScreen(), 0);
    EXPECT_TRUE(data->IsRewardedAdLoaded);
}

// Takes one load to 239 minutes, where it still shows, and the next to 240, where it is refused.
TEST_F(AdsFixture, AppOpenShowsOnReturnWithinFourHoursOfItsLoadAndNotAfter) {
    struct Case {
        std::chrono::minutes sinceLoad;
        const char* outcome;
    };
    StartController();
    for (const Case& c : {Case{std::chrono::minutes(3 * 60 + 59), "Showing app open ad."},
                          Case{std::chrono::minutes(4 * 60), "App open ad is not ready yet."}}) {
        SettleLoads();  // the first load, then the one that follows the close
        // Advanced only after the load has answered, as the age is counted from the load and not
        // from the start of the game.
        E().Clock().Advance(c.sinceLoad);
        Mark();
        E().SetFocus(false);
        Frames(1);
        // Going to the background is only logged; the show is attempted on the way back.
        EXPECT_EQ(AdMessages(), (Strings{"App State changed to : Background"}));
        EXPECT_FALSE(network->ShowingFormat().has_value());
        E().SetFocus(true);
        Frames(1);
        EXPECT_EQ(AdMessages(), (Strings{"App State changed to : Background",
                                         "App State changed to : Foreground", c.outcome}));
        // The std::string makes this compare text; two const char pointers would compare
        // addresses.
        EXPECT_EQ(network->ShowingFormat().has_value(), c.outcome == std::string("Showing app open ad."));
        network->CloseShowing();
        Frames(1);
    }
    // The last mark still stands, so this covers the refused return as well. Interstitial and
    // rewarded shows differ: their refusal starts a load.
    Frames(40);
    EXPECT_EQ(CountStarting(AdMessages(), "Loading"), 0u) << "a refused app-open loads nothing";
}

TEST_F(AdsFixture, AShowWithNothingLoadedStartsALoadAndTheNextShows) {
    struct Case {
        const char* channel;
        AdFormat format;
        Strings refused;
        const char* shown;
    };
    const std::vector<Case> cases{
        {"ShowInterstitialAd",
         AdFormat::Interstitial,
         {"Loading interstitial ad.", "Interstitial ad is not ready yet."},
         "Showing interstitial ad."},
        {"ShowRewardedAd",
         AdFormat::Rewarded,
         {"Loading rewarded ad.", "Rewarded ad is not ready yet."},
         "Showing rewarded ad."},
    };
    // Makes the three initial loads come back empty, so the first show of each format has nothing
    // to present.
    network->SetFillOverride(false);
    StartController();
    SettleLoads();
    network->SetFillOverride(std::nullopt);
    for (const Case& c : cases) {
        Mark();
        Channel(c.channel)->RaiseEvent();
        // The load is started before the refusal is logged, both within the raise itself.
        EXPECT_EQ(AdMessages(), c.refused);
        Frames(1);
        // The load begun by a refused show does not present itself when it arrives; the channel
        // has to be raised again.
        EXPECT_FALSE(network->ShowingFormat().has_value());
        Frames(35);
        Mark();
        Channel(c.channel)->RaiseEvent();
        EXPECT_EQ(AdMessages(), (Strings{c.shown}));
        Frames(1);
        EXPECT_EQ(network->ShowingFormat(), c.format);
        network->CloseShowing();
        Frames(1);
    }
}

TEST_F(AdsFixture, EveryCloseLoadsTheNextOfItsFormat) {
    struct Case {
        const char* channel;  // none: the app-open, shown by a return to the game
        Strings afterClose;
    };
    // The order differs by format: the app-open logs its close before it destroys and reloads,
    // while the other two destroy and reload first.
    const std::vector<Case> cases{
        {nullptr,
         {"App open ad full screen content closed.", "Destroying app open ad.", "Loading app open ad."}},
        {"ShowInterstitialAd",
         {"Destroying interstitial ad.", "Loading interstitial ad.",
          "Interstitial ad full screen content closed."}},
        {"ShowRewardedAd",
         {"Destroying rewarded ad.", "Loading rewarded ad.", "Rewarded ad full screen content closed."}},
    };
    StartController();
    SettleLoads();
    for (const Case& c : cases) {
        if (c.channel) {
            Channel(c.channel)->RaiseEvent();
        } else {
            controller->ShowAppOpenAd();
        }
        Frames(1);
        ASSERT_TRUE(network->ShowingFormat().has_value());
        Mark();
        network->CloseShowing();
        Frames(1);
        EXPECT_EQ(AdMessages(), c.afterClose);
        Frames(35);
        EXPECT_EQ(CountStarting(AdMessages(), "Unexpected"), 0u);
        // One close gives one load, even after enough frames for that load to finish.
        EXPECT_EQ(CountStarting(AdMessages(), "Loading"), 1u);
    }
    EXPECT_TRUE(data->IsRewardedAdLoaded);
}

class Counter {
  public:
    void Hear() { ++count; }
    int count = 0;
};

// Covers an advertisement watched until it pays and one closed early, which must not raise the
// channel.
TEST_F(AdsFixture, AnEarnedRewardRaisesTheCompletionChannelExactlyOnce) {
    struct Case {
        bool watchToTheEnd;
        int raises;
    };
    StartController();
    SettleLoads();
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        Counter counter;
        Channel("RewardedAdComplete")->OnEventRaised.Subscribe(&counter, &Counter::Hear);
        Mark();
        Channel("ShowRewardedAd")->RaiseEvent();
        Frames(1);
        EXPECT_FALSE(data->IsRewardedAdLoaded) << "cleared when the advertisement opens";
        // At 60 frames a second, 300 frames reach the 5 s reward, while 180 end at 3 s: past the 2
        // s close delay but short of the reward.
        Frames(c.watchToTheEnd ? 5 * 60 : 3 * 60);
        network->CloseShowing();
        Frames(2);
        EXPECT_EQ(counter.count, c.raises);
        EXPECT_EQ(Has(AdMessages(), "Rewarded ad granted a reward: 10 coins"), c.watchToTheEnd);
        // The counter dies with this pass of the loop but the channel lives on, so it must not
        // stay subscribed.
        Channel("RewardedAdComplete")->OnEventRaised.Unsubscribe(&counter, &Counter::Hear);
        // Lets the advertisement requested by the close arrive, or the next case would have none
        // to show.
        Frames(35);
    }
}

TEST_F(AdsFixture, TheFirstBannerRequestCreatesAndLoadsAndLaterOnesShowTheSameView) {
    StartController();
    SettleLoads();
    Mark();
    Channel("HideSmallBannerAd")->RaiseEvent();
    Channel("HideLargeBannerAd")->RaiseEvent();
    EXPECT_TRUE(AdMessages().empty()) << "hiding before the first show does nothing";

    Channel("ShowSmallBannerAd")->RaiseEvent();
    EXPECT_EQ(AdMessages(), (Strings{"Creating banner view.", "Banner view created.", "Loading banner ad."}));
    Frames(35);
    const Strings loaded = AdMessages();
    EXPECT_EQ(CountStarting(loaded, "Banner view loaded an ad with response : house creative"), 1u);
    EXPECT_TRUE(Has(loaded, "Banner view recorded an impression."));
    EXPECT_TRUE(Has(loaded, "Banner view paid 350 EUR."));
    EXPECT_FALSE(Has(loaded, "Showing banner view."));
    EXPECT_EQ(network->BannersOnScreen(), 1) << "a new view is displayed once loaded";

    Mark();
    Channel("HideSmallBannerAd")->RaiseEvent();
    Frames(1);
    EXPECT_EQ(network->BannersOnScreen(), 0);
    // Only a hide and a show are logged, with no creating or loading, which proves the first view
    // is reused.
    Channel("ShowSmallBannerAd")->RaiseEvent();
    Frames(1);
    EXPECT_EQ(AdMessages(), (Strings{"Hiding banner view.", "Showing banner view."}));
    EXPECT_EQ(network->BannersOnScreen(), 1);
}

TEST_F(AdsFixture, ABannerWhoseLoadFailedStaysEmpty) {
    StartController();
    SettleLoads();
    // Set after the initial loads and for one banner load only. A second load would succeed, so an
    // empty screen at the end shows that none was made.
    network->FailNextLoad(AdFormat::Banner);
    Mark();
    Channel("ShowLargeBannerAd")->RaiseEvent();
    Frames(35);
    Channel("ShowLargeBannerAd")->RaiseEvent();
    Frames(35);
    const Strings messages = AdMessages();
    EXPECT_EQ(CountStarting(messages, "Large banner view failed to load an ad with error : forced-failure"),
              1u);
    EXPECT_EQ(CountStarting(messages, "Loading large banner ad."), 1u) << "nothing reloads it";
    // The show is logged although the view has nothing to display.
    EXPECT_TRUE(Has(messages, "Showing large banner view."));
    EXPECT_EQ(network->BannersOnScreen(), 0);
}

TEST_F(AdsFixture, CopyDataTestAdsWritesThePublishedTestUnits) {
    // Called before the controller starts, so its first loads already ask for the test units.
    ids->CopyDataTestAds();
    EXPECT_EQ(ids->admobSmallBannerId, ids->admobLargeBannerId);
    EXPECT_EQ(ids->admobAppId, "qm-app");
    EXPECT_EQ(ids->smallBannerPosition, ads::ScreenAnchor::Top);
    EXPECT_EQ(ids->largeBannerPosition, ads::ScreenAnchor::TopLeft);
    // The large banner is missing here because it was compared with the small one above.
    for (const std::string* unit :
         {&ids->admobAppOpenId, &ids->admobSmallBannerId, &ids->interstitialId, &ids->admobRewardedVideoId}) {
        EXPECT_TRUE(ads::AdNetwork::IsTestUnit(*unit)) << *unit;
    }
    // Test units fill even with the network's fill switched off.
    network->SetFillOverride(false);
    StartController();
    SettleLoads();
    // Without a Mark() in this test, Since() returns the log from its beginning. House units would
    // have failed to load under this override.
    EXPECT_EQ(CountStarting(Since(), "Interstitial ad loaded with response : "), 1u);
}

}  // namespace
}  // namespace qm::test
