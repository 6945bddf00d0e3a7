/*
 * Drives the ad network frame by frame through loading, showing, earning and closing, and through
 * banners and app phases, checking when each answer comes and in what order events arrive. A
 * typical full-screen test loads an advertisement, attaches the recorder, presents it and then
 * runs frames, because events arrive with a frame and not inside the call. A show holds the time
 * scale, the audio listener and the input axes, and several tests check that these come back as
 * the game had them. Frame counts follow from the fixture's settings at 60 frames a second.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "tests/packages/ads/ad_network_fixture.h"

namespace qm::test {
namespace {

using ads::AdFault;
using ads::AdFormat;
using Strings = std::vector<std::string>;

TEST_F(AdNetworkFixture, FillFollowsTheSwitchesAndTestUnitsAlwaysFill) {
    struct Case {
        const char* what;
        std::string unit;
        // No value leaves the authored fill rate in force; true or false overrides it.
        std::optional<bool> fill;
        bool forceFailure;
        std::optional<AdFault::Code> fault;
    };
    const std::vector<Case> cases{
        {"house unit at the authored fill rate", kHouseUnit, std::nullopt, false, std::nullopt},
        {"house unit with fill off", kHouseUnit, false, false, AdFault::Code::NoFill},
        {"test unit with fill off", kTestInterstitial, false, false, std::nullopt},
        {"test unit with a forced failure", kTestInterstitial, true, true, AdFault::Code::ForcedFailure},
        {"no unit at all", "", true, false, AdFault::Code::InvalidUnit},
    };
    for (const Case& c : cases) {
        network->SetFillOverride(c.fill);
        // Armed before the fetch it is meant to hit, and for one format only.
        if (c.forceFailure) {
            network->FailNextLoad(AdFormat::Interstitial);
        }
        Loaded result;
        Fetch(AdFormat::Interstitial, c.unit, result);
        ASSERT_TRUE(FramesUntil([&] { return result.answered; }, 120)) << c.what;
        // An advertisement and a fault exclude each other: a row that expects no fault has to
        // deliver an advertisement.
        EXPECT_EQ(result.ad != nullptr, !c.fault) << c.what;
        EXPECT_EQ(result.fault ? std::optional(result.fault->code) : std::nullopt, c.fault) << c.what;
    }
    // A forced failure is spent by one load: the next one fills again.
    EXPECT_NE(Load(AdFormat::Interstitial), nullptr);
}

TEST_F(AdNetworkFixture, LoadsAnswerAfterTheirLatencyOnTheThreadChosen) {
    const std::thread::id main = std::this_thread::get_id();
    struct Case {
        bool mainThread;
        std::optional<double> latency;
        int frames;
    };
    // The main-thread rows expect the latency in frames plus one: the authored 0.5 s gives 30 + 1
    // = 31, and 2.0 s gives 120 + 1 = 121. The worker row, with no latency, expects its answer in
    // the second frame.
    const std::vector<Case> cases{{true, std::nullopt, 31}, {true, 2.0, 121}, {false, 0.0, 2}};
    // Kept for the whole test, so a late answer has somewhere to go.
    std::vector<std::pair<std::thread::id, int>> heard(cases.size(), {std::thread::id(), -1});
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        network->SetMainThreadDelivery(c.mainThread);
        // A row without a latency keeps whatever an earlier row set, so the row that relies on the
        // authored value has to come first.
        if (c.latency) {
            network->SetLoadLatency(*c.latency);
        }
        const auto start = static_cast<int>(E().GetTime().FrameCount());
        network->FetchFullScreen(
            AdFormat::Rewarded, kHouseUnit, ads::AdQuery{},
            [&, i, start](std::unique_ptr<ads::FullScreenAd>, const std::optional<AdFault>&) {
                // This may run on the network's worker thread. `heard` has its full size before
                // the loop, so its elements do not move, and the copied `i` files a late answer
                // under its own row.
                heard[i] = {std::this_thread::get_id(), static_cast<int>(E().GetTime().FrameCount()) - start};
            });
        // Stops one frame short first, so that an answer that comes too early fails the test as
        // well as one that comes too late.
        Frames(c.frames - 1);
        EXPECT_EQ(heard[i].second, -1) << c.frames;
        Frames(1);
        EXPECT_EQ(heard[i].second, c.frames);
        EXPECT_EQ(heard[i].first, c.mainThread ? main : network->WorkerThreadId());
    }
}

TEST_F(AdNetworkFixture, AFullScreenAdHoldsTheGameUntilItIsClosed) {
    auto* audio = E().FindExtension<engine::AudioSystem>();
    engine::Input& input = E().GetInput();
    // A value other than zero makes the hold visible: the axis has to read 0 during the show and 1
    // again afterwards, without being set a second time.
    input.SetAxisOverride("throttle", 1.0f);
    auto ad = Load(AdFormat::Interstitial);
    Record(*ad);
    ad->Present();
    EXPECT_TRUE(events.empty());  // events come with the next frame, never inside Present
    Frames(1);
    EXPECT_EQ(events, (Strings{"opened", "impression", "paid 4200 EUR"}));
    EXPECT_EQ(network->ShowingFormat(), AdFormat::Interstitial);
    EXPECT_EQ(E().GetTime().TimeScale(), 0.0f);
    EXPECT_TRUE(audio->ListenerPaused());
    EXPECT_EQ(input.Axis("throttle"), 0.0f);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_FALSE(Overlay()->Find("CloseButton")->ActiveFlag());

    // The close delay of 2 s is 120 frames. One has run already, so 118 more make 119 and the
    // button is still hidden; the next frame is the 120th and shows it.
    Frames(118);
    EXPECT_FALSE(Overlay()->Find("CloseButton")->ActiveFlag());
    Frames(1);
    ASSERT_TRUE(Overlay()->Find("CloseButton")->ActiveFlag());
    engine::UiSystem& ui = *E().FindExtension<engine::UiSystem>();
    EXPECT_TRUE(ui.ClickAt(*Overlay()->Find("CloseButton")).ok);
    // The show ends within the click itself, while the closed event and the removal of the overlay
    // are looked for one frame later.
    EXPECT_FALSE(network->ShowingFormat().has_value());
    Frames(1);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(E().GetTime().TimeScale(), 1.0f);
    EXPECT_FALSE(audio->ListenerPaused());
    EXPECT_EQ(input.Axis("throttle"), 1.0f);
    EXPECT_FALSE(ad->IsReady());  // shown once
}

TEST_F(AdNetworkFixture, EscapeClosesTheAdOnceItMayBeClosed) {
    auto ad = Load(AdFormat::Interstitial);
    ad->Present();
    engine::Input& input = E().GetInput();
    // The taps are posted 0, 60 and 120 frames after Present, so only the third finds the 2 s
    // close delay over. The first two have to be ignored, not remembered.
    for (int second = 0; second < 3; ++second) {
        // Down and up within one frame, as the platform delivers a tap.
        E().Post([&input] {
            input.FeedKey(engine::Key::Escape, true);
            input.FeedKey(engine::Key::Escape, false);
        });
        Frames(60);
        EXPECT_EQ(network->ShowingFormat().has_value(), second < 2) << second;
    }
}

TEST_F(AdNetworkFixture, APausedGameStaysPausedAfterTheAd) {
    // The game is paused before the show, so closing has to bring back these values and not a
    // fixed scale of 1 and a running listener. The load below still has to answer, so its latency
    // cannot depend on scaled time.
    E().GetTime().SetTimeScale(0.0f);
    E().FindExtension<engine::AudioSystem>()->SetListenerPaused(true);
    auto ad = Load(AdFormat::Interstitial);
    ad->Present();
    Frames(1);
    network->CloseShowing();
    EXPECT_EQ(E().GetTime().TimeScale(), 0.0f);
    EXPECT_TRUE(E().FindExtension<engine::AudioSystem>()->ListenerPaused());
}

TEST_F(AdNetworkFixture, ARewardedAdGrantsItsPrizeOnlyWhenWatchedToTheEnd) {
    struct Case {
        // 180 frames are 3 s, when the ad may be closed but is not yet earned. 300 frames are
        // exactly the 5 s that earn the prize, and 600 show that watching on neither grants it
        // twice nor closes the ad.
        int framesBeforeClose;
        Strings tail;
    };
    // Closable after 2 s, the prize after 5 s.
    for (const Case& c : {Case{180, {"closed"}}, Case{300, {"prize 10.000000 coins", "closed"}},
                          Case{600, {"prize 10.000000 coins", "closed"}}}) {
        events.clear();
        auto ad = Load(AdFormat::Rewarded);
        Record(*ad);
        ad->Present(PrizeRecorder());
        Frames(c.framesBeforeClose);
        EXPECT_EQ(network->ShowingFormat(), AdFormat::Rewarded) << "an earned ad stays until it is closed";
        ASSERT_TRUE(network->CloseShowing());
        Frames(1);
        // Leaves out the three events that open a show: opened, impression and paid.
        const Strings tail(events.begin() + 3, events.end());
        EXPECT_EQ(tail, c.tail) << c.framesBeforeClose;
    }
}

TEST_F(AdNetworkFixture, EarnShowingRunsTheCountdownOutAtOnce) {
    auto ad = Load(AdFormat::Rewarded);
    Record(*ad);
    ad->Present(PrizeRecorder());
    Frames(1);
    EXPECT_TRUE(network->EarnShowing());
    // The first call earns the prize, the second finds it earned and reports false, so it cannot
    // be granted twice.
    EXPECT_FALSE(network->EarnShowing());
    EXPECT_EQ(network->SecondsUntilClosable(), 0.0);
    Frames(1);
    EXPECT_EQ(events.back(), "prize 10.000000 coins");
    // Earning only makes the ad closable; it stays on the screen until something closes it.
    EXPECT_EQ(network->ShowingFormat(), AdFormat::Rewarded);
}

TEST_F(AdNetworkFixture, AShowThatCannotHappenReportsWhy) {
    auto first = Load(AdFormat::Interstitial);
    auto second = Load(AdFormat::Interstitial);
    // Loaded before the clock is moved on, so that it is the one to grow too old; it is not
    // presented.
    auto expiring = Load(AdFormat::AppOpen);
    Record(*second);
    first->Present();
    // Refused because `first` is still up. Only `second` is recorded, so the events of the show
    // that works do not appear in the list.
    second->Present();
    Frames(1);
    EXPECT_EQ(events, (Strings{"open failed another-ad-showing: another advertisement is on the screen"}));
    network->CloseShowing();

    events.clear();
    second->Present();  // refused shows spend the advertisement too
    Frames(1);
    ASSERT_EQ(events.size(), 1u);
    // rfind with position 0 tests for a prefix, which leaves the rest of the message free to
    // change.
    EXPECT_EQ(events[0].rfind("open failed not-ready", 0), 0u);

    // Moves the wall clock alone, without running the frames of five hours.
    E().Clock().Advance(std::chrono::hours(5));
    EXPECT_FALSE(expiring->IsReady());

    events.clear();
    // Loaded after the clock jump, so age plays no part in its refusal. The stage is switched off
    // only once the load is done, which makes the failure one of the show and not of the load.
    auto unstaged = Load(AdFormat::Interstitial);
    Record(*unstaged);
    stage->SetActive(false);
    unstaged->Present();
    Frames(1);
    EXPECT_EQ(events, (Strings{"open failed no-stage: there is no stage to draw the advertisement on"}));
    // A refused show must not leave the game held.
    EXPECT_EQ(E().GetTime().TimeScale(), 1.0f);
}

TEST_F(AdNetworkFixture, AnAdNeverHoldsTheGameForGood) {
    struct Case {
        const char* what;
        bool loseStage;
        int frames;
    };
    for (const Case& c :
         {Case{"a close that never comes", false, 30 * 60}, Case{"a stage that goes away", true, 1}}) {
        events.clear();
        stage->SetActive(true);
        auto ad = Load(AdFormat::Interstitial);
        Record(*ad);
        ad->Present();
        // The longest show is 30 s, or 1800 frames: after 1799 the ad is still up, and the two
        // frames below reach the limit and deliver the closed event. In the stage row this runs no
        // frame at all, so the stage goes away straight after Present.
        Frames(c.frames - 1);
        EXPECT_TRUE(network->ShowingFormat().has_value()) << c.what;
        if (c.loseStage) {
            stage->SetActive(false);
        }
        Frames(2);
        EXPECT_FALSE(network->ShowingFormat().has_value()) << c.what;
        EXPECT_EQ(events.back(), "closed") << c.what;
        EXPECT_EQ(E().GetTime().TimeScale(), 1.0f) << c.what;
        EXPECT_FALSE(E().GetInput().AxesHeld()) << c.what;
    }
}

TEST_F(AdNetworkFixture, AClickRaisesClickedAndOpensNothing) {
    auto ad = Load(AdFormat::Interstitial);
    Record(*ad);
    ad->Present();
    Frames(1);
    engine::UiSystem& ui = *E().FindExtension<engine::UiSystem>();
    ASSERT_TRUE(ui.ClickAt(*Overlay()->Find("Copy/Action")).ok);
    ASSERT_TRUE(ui.ClickAt(*Overlay()->Find("ArtPanel")).ok);
    Frames(1);
    // Both clicks fall between the same two frames and still count one each, whichever part of the
    // overlay was hit.
    EXPECT_EQ(std::count(events.begin(), events.end(), "clicked"), 2);
    EXPECT_TRUE(E().App().OpenedAddresses().empty());
    EXPECT_EQ(network->ShowingFormat(), AdFormat::Interstitial);
}

TEST_F(AdNetworkFixture, BannersDrawOnceFilledAtTheirAnchorScaledToTheScreen) {
    auto banner = network->CreateBanner(kHouseUnit, ads::BannerSize::Standard(), ads::ScreenAnchor::TopLeft);
    Strings heard;
    banner->events.loaded = [&] { heard.push_back("loaded"); };
    banner->events.impression = [&] { heard.push_back("impression"); };
    banner->events.paid = [&](const ads::AdRevenue&) { heard.push_back("paid"); };
    banner->events.clicked = [&] { heard.push_back("clicked"); };
    Frames(2);
    EXPECT_FALSE(banner->IsOnScreen()) << "an empty view draws nothing";
    banner->Fetch(ads::AdQuery{});
    ASSERT_TRUE(FramesUntil([&] { return banner->IsOnScreen(); }, 120));
    // The impression and paid events are checked one frame after the banner is first seen on the
    // screen.
    Frames(1);
    EXPECT_EQ(heard, (Strings{"loaded", "impression", "paid"}));

    engine::SceneObject* root = stage->Find("BannerAd1");
    ASSERT_NE(root, nullptr);
    // Brings the rectangles up to date, so the corners read next belong to the banner's present
    // place.
    E().FindExtension<engine::UiSystem>()->ForceLayoutUpdate();
    const auto corners = root->Find<engine::UiRect>()->WorldCorners();
    // The headless screen is 1080 pixels tall: 1.5 pixels a unit. Top left: x from 0, y up to 1080.
    EXPECT_NEAR(corners[0].x, 0.0f, 0.01f);
    // Corner 0 is the bottom left and corner 2 the top right. At 1.5 pixels a unit, 320 units make
    // 480 pixels across and 50 units make 75 down, so the banner spans y from 1005 to 1080.
    EXPECT_NEAR(corners[2].x, 480.0f, 0.01f);
    EXPECT_NEAR(corners[2].y, 1080.0f, 0.01f);
    EXPECT_NEAR(corners[2].y - corners[0].y, 75.0f, 0.01f);

    banner->Conceal();
    Frames(1);
    EXPECT_FALSE(banner->IsOnScreen());
    // Brings back the same fill without another Fetch, so no second loaded, impression or paid
    // event may follow.
    banner->Reveal();
    Frames(1);
    ASSERT_TRUE(banner->IsOnScreen());
    ASSERT_TRUE(E().FindExtension<engine::UiSystem>()->ClickAt(*root).ok);
    Frames(1);
    EXPECT_EQ(heard, (Strings{"loaded", "impression", "paid", "clicked"})) << "one impression a fill";
}

TEST_F(AdNetworkFixture, ABannerWhoseLoadFailedStaysEmpty) {
    network->SetFillOverride(false);
    auto banner = network->CreateBanner(kHouseUnit, ads::BannerSize::Rectangle(), ads::ScreenAnchor::Centre);
    std::optional<AdFault> failure;
    banner->events.loadFailed = [&](const AdFault& f) { failure = f; };
    banner->Fetch(ads::AdQuery{});
    // 60 frames are 1 s, twice the authored latency, so the refusal has arrived by then.
    Frames(60);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, AdFault::Code::NoFill);
    EXPECT_FALSE(banner->IsOnScreen());
    EXPECT_EQ(banner->Details(), nullptr);
}

TEST_F(AdNetworkFixture, AppPhasesFollowTheFocus) {
    Strings heard;
    const int kept = network->WatchAppPhase([&](ads::AppPhase p) { heard.push_back(ads::AppPhaseName(p)); });
    const int dropped = network->WatchAppPhase([&](ads::AppPhase) { heard.push_back("dropped listener"); });
    E().SetFocus(false);
    // Removed after the focus changed but before the frame that reports it, so a listener taken
    // off in between must hear nothing.
    network->UnwatchAppPhase(dropped);
    Frames(1);
    E().SetFocus(true);
    Frames(1);
    EXPECT_EQ(heard, (Strings{"Background", "Foreground"}));
    // The listener writes to the local list, so it is taken off before that list goes out of
    // scope.
    network->UnwatchAppPhase(kept);
}

}  // namespace
}  // namespace qm::test
