/*
 * Boots an engine on content written for the test and gives advertising tests a scene, shared
 * data, unit ids and the network. SetUp() stops short of the controller, so a test can first
 * change the fill or the ids; it then calls StartController(), and SettleLoads() when it needs
 * loaded advertisements. Channels are assets looked up by name, which lets a test raise or hear
 * the same ones the controller is wired to. Mark() and the message readers turn the engine's log
 * into a record of what the controller did.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_rect.h"
#include "game/ads/ad_identifiers_so.h"
#include "game/ads/admob_ads_controller.h"
#include "game/core/coins_manager.h"
#include "game/core/data_controller_so.h"
#include "game/core/void_event_channel_so.h"
#include "game/register_types.h"
#include "packages/ads/ad_network.h"
#include "packages/ads/ad_stage.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// The persistent scene's advertising: a stage, the controller wired to its seven channels, the
// shared data and house units; network loads take 0.5 s, close after 2 s, reward after 5 s.
class AdsFixture : public EngineFixture {
  protected:
    // Each name becomes an asset file in SetUp() and is what Channel() is asked for, so a channel
    // the controller gains needs an entry here too.
    static constexpr const char* kChannels[] = {
        "RewardedAdComplete", "ShowSmallBannerAd",  "ShowLargeBannerAd", "HideSmallBannerAd",
        "HideLargeBannerAd",  "ShowInterstitialAd", "ShowRewardedAd"};

    // Types are registered and content is written before Boot(), and assets are loaded only after
    // it.
    void SetUp() override {
        EngineFixture::SetUp();
        game::RegisterTypes();
        WriteBuildList({"Main"});
        WriteContent("scenes/Main.scene.json", R"({"objects": []})");
        WriteContent("assets/data/Data.json", R"({"type": "DataControllerSO", "fields": {}})");
        // Tests depend on these values: 0.5 s is 30 frames at 60 a second, which the usual wait of
        // 35 covers, and the prize and currency appear in expected log texts.
        WriteContent("assets/ads/AdNetworkSettings.json", R"({"type": "AdNetworkSettings", "fields": {
            "loadLatencySeconds": 0.5, "closeDelaySeconds": 2, "rewardSeconds": 5, "longestShowSeconds": 60,
            "prizeAmount": 10, "prizeType": "coins", "currencyCode": "EUR"}})");
        // These are not test units, so switching the network's fill off makes their loads fail.
        // The two banners have different ids, which the test of CopyDataTestAds() relies on to see
        // them become equal.
        WriteContent("assets/ads/Ids.json", R"({"type": "AdIdentifiersSO", "fields": {
            "admobAppId": "qm-app", "admobAppOpenId": "house/app-open", "admobSmallBannerId": "house/small",
            "admobLargeBannerId": "house/large", "interstitialId": "house/interstitial",
            "admobRewardedVideoId": "house/rewarded", "smallBannerPosition": "Top",
            "largeBannerPosition": "TopLeft"}})");
        for (const char* c : kChannels) {
            WriteContent(std::string("assets/channels/") + c + ".json", R"({"type": "VoidEventChannelSO"})");
        }
        ASSERT_TRUE(E().Boot());
        // The coin total is static state, so it is bound to this engine's preferences here and
        // released in TearDown().
        game::CoinsManager::Bind(&E().Prefs(), &Log());
        scene = E().Scenes().ActiveScene();
        data = E().Assets().Load<game::DataControllerSO>("data/Data");
        ids = E().Assets().Load<game::AdIdentifiersSO>("ads/Ids");
        ASSERT_TRUE(data && ids);
        // A fixed start keeps the age of a load independent of the machine's clock.
        E().Clock().Set(std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + std::chrono::hours(9), 0);
        engine::SceneObject& stage = scene->CreateObject("Stage");
        stage.Attach<engine::UiRect>();
        stage.Attach<ads::AdStage>();
        network = &ads::Service(E());
    }
    void TearDown() override {
        // Unbound first, while the engine that owns the preferences and the log still exists.
        game::CoinsManager::Bind(nullptr, nullptr);
        EngineFixture::TearDown();
    }

    game::VoidEventChannelSO* Channel(const std::string& name) {
        return E().Assets().Load<game::VoidEventChannelSO>("channels/" + name);
    }

    // The controller, started; its initial loads are on their way when this returns.
    game::AdmobAdsController& StartController() {
        engine::SceneObject& o = scene->CreateObject("AdmobAdsController");
        // Inactive until every reference is set, because activation leads to the start, which
        // subscribes to the channels and requests the first loads.
        o.SetActive(false);
        auto& c = o.Attach<game::AdmobAdsController>();
        c.dataController.Reset(data);
        c.ad_Ids.Reset(ids);
        c.rewardedAdCompleteChannel.Reset(Channel("RewardedAdComplete"));
        c.showSmallBannerAdChannel.Reset(Channel("ShowSmallBannerAd"));
        c.showLargeBannerAdChannel.Reset(Channel("ShowLargeBannerAd"));
        c.hideSmallBannerAdChannel.Reset(Channel("HideSmallBannerAd"));
        c.hideLargeBannerAdChannel.Reset(Channel("HideLargeBannerAd"));
        c.showInterstitialAdChannel.Reset(Channel("ShowInterstitialAd"));
        c.showRewardedAdChannel.Reset(Channel("ShowRewardedAd"));
        o.SetActive(true);
        Frames(2);  // start, then the network's start answer
        controller = &c;
        return c;
    }
    // Frames until the three initial loads have answered.
    void SettleLoads() { Frames(35); }

    // Log messages written since Mark(), in order.
    void Mark() { _mark = Log().Captured().size(); }
    // Copies the text of every captured message from the mark on, whoever logged it; before any
    // Mark() that is the whole log.
    std::vector<std::string> Since() const {
        std::vector<std::string> out;
        const auto all = _engine->GetLog().Captured();
        for (size_t i = _mark; i < all.size(); ++i) {
            out.push_back(all[i].message);
        }
        return out;
    }
    // Messages since Mark() that start with one of the controller's own words.
    std::vector<std::string> AdMessages() const {
        std::vector<std::string> out;
        for (const std::string& m : Since()) {
            // Matching is by case and from the first letter, so "Banner" does not cover "Large
            // banner", which has its own entry. A controller message opening with any other word
            // is dropped here and cannot be seen by tests that compare AdMessages().
            for (const char* prefix :
                 {"App ", "Interstitial", "Rewarded", "Banner", "Large banner", "Loading", "Destroying",
                  "Showing", "Creating", "Hiding", "Unexpected"}) {
                if (m.rfind(prefix, 0) == 0) {
                    out.push_back(m);
                    break;
                }
            }
        }
        return out;
    }

    // Borrowed pointers: the scene, the asset database and the engine own the objects.
    engine::Scene* scene = nullptr;
    game::DataControllerSO* data = nullptr;
    game::AdIdentifiersSO* ids = nullptr;
    ads::AdNetwork* network = nullptr;
    // Null until StartController() has run.
    game::AdmobAdsController* controller = nullptr;

  private:
    // Number of messages captured at the last Mark(), used as the index of the first one to
    // return.
    size_t _mark = 0;
};

}  // namespace qm::test
