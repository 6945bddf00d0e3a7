/*
 * Boots an engine on an empty scene with a stage and network settings of its own, and gives the ad
 * tests helpers to load an advertisement, note its events as text and find its overlay. Load goes
 * through Fetch, whose callback fills a Loaded record, and runs frames until that record is
 * answered. Record and PrizeRecorder append to one shared list, so the order of show events and
 * prize can be compared directly.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_rect.h"
#include "packages/ads/ad_network.h"
#include "packages/ads/ad_stage.h"
#include "packages/ads/register_ads_types.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {

// Obeys the fill override, while kTestInterstitial fills even with fill switched off.
inline constexpr const char* kHouseUnit = "qm-house-pub-1/any";
inline constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";

// A booted engine with a stage to draw on and network settings that keep the waits short: loads
// answer after 0.5 s, close after 2 s, reward after 5 s, a show lasts 30 s at most.
class AdNetworkFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ads::RegisterTypes();
        // The tests count 60 frames to a second, so the 0.5 s latency is 30 frames, the close
        // delay 120 and the reward 300.
        WriteContent("assets/ads/AdNetworkSettings.json", R"({"type": "AdNetworkSettings", "fields": {
            "loadLatencySeconds": 0.5, "closeDelaySeconds": 2, "rewardSeconds": 5,
            "longestShowSeconds": 30, "interstitialValueMicros": 4200, "currencyCode": "EUR",
            "prizeAmount": 10, "prizeType": "coins"}})");
        // A failed boot leaves SetUp here, and GoogleTest then skips the test body, so the
        // pointers set below are not used while null.
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        stage = &scene->CreateObject("Stage");
        stage->Attach<engine::UiRect>();
        stage->Attach<ads::AdStage>();
        network = &ads::Service(E());
    }

    // Until `answered` is set, an empty `ad` and `fault` mean only that nothing has come yet.
    // After it, one of the two is filled.
    struct Loaded {
        std::unique_ptr<ads::FullScreenAd> ad;
        std::optional<ads::AdFault> fault;
        bool answered = false;
        // Frames from the request to the answer, not a frame number of the engine; -1 until then.
        int answeredAtFrame = -1;
    };

    // Starts a load; `result` is filled in when the answer arrives.
    void Fetch(ads::AdFormat format, const std::string& unit, Loaded& result) {
        const int start = static_cast<int>(E().GetTime().FrameCount());
        // `result` is captured by reference, so the caller has to keep it alive until the answer
        // has come. `start` is copied.
        network->FetchFullScreen(format, unit, ads::AdQuery{},
                                 [this, &result, start](std::unique_ptr<ads::FullScreenAd> ad,
                                                        const std::optional<ads::AdFault>& fault) {
                                     result.ad = std::move(ad);
                                     result.fault = fault;
                                     result.answered = true;
                                     result.answeredAtFrame =
                                         static_cast<int>(E().GetTime().FrameCount()) - start;
                                 });
    }
    // A loaded advertisement, after the frames its load takes.
    std::unique_ptr<ads::FullScreenAd> Load(ads::AdFormat format,
                                            const std::string& unit = kTestInterstitial) {
        // The 120 frames allowed are four times what the authored latency takes. A refused load
        // marks the test as failed but still returns, with a null pointer.
        Loaded result;
        Fetch(format, unit, result);
        EXPECT_TRUE(FramesUntil([&] { return result.answered; }, 120));
        EXPECT_FALSE(result.fault.has_value()) << (result.fault ? result.fault->Text() : "");
        return std::move(result.ad);
    }

    // Records each event of `ad` in order into `events`.
    void Record(ads::FullScreenAd& ad) {
        // The handlers write to the fixture's list and not to one per advertisement, so entries do
        // not tell which of two recorded advertisements they came from.
        ad.events.paid = [this](const ads::AdRevenue& r) {
            events.push_back("paid " + std::to_string(r.micros) + " " + r.currency);
        };
        ad.events.impression = [this] { events.push_back("impression"); };
        ad.events.clicked = [this] { events.push_back("clicked"); };
        ad.events.opened = [this] { events.push_back("opened"); };
        ad.events.closed = [this] { events.push_back("closed"); };
        ad.events.openFailed = [this](const ads::AdFault& f) { events.push_back("open failed " + f.Text()); };
    }
    ads::FullScreenAd::PrizeCallback PrizeRecorder() {
        return [this](const ads::AdPrize& p) {
            // std::to_string writes a floating-point amount with six decimals, so a prize of 10
            // reads "prize 10.000000 coins".
            events.push_back("prize " + std::to_string(p.amount) + " " + p.kind);
        };
    }

    // Looked up anew on each call, because the overlay goes away with the show; null when none is
    // up.
    engine::SceneObject* Overlay() const { return stage->Find("AdOverlay"); }

    // Borrowed from the running engine and set in SetUp; the fixture does not free them.
    engine::Scene* scene = nullptr;
    engine::SceneObject* stage = nullptr;
    ads::AdNetwork* network = nullptr;
    std::vector<std::string> events;
};

}  // namespace qm::test
