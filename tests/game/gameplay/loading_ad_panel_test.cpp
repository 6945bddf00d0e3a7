/*
 * Checks a panel that counts down in real seconds, raises a request for an advertisement on an
 * event channel when the count runs out, and then hides itself. The fixture wires the panel while
 * it is inactive; Show() activates it and Run() steps the engine one frame at a time, sampling
 * after each step. A sample adds an entry when the text or the active flag differs from the last
 * one seen, or when a request came in, so the timeline holds changes with their frame numbers. At
 * 60 frames a second, the steps of the countdown fall on multiples of 60.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"
#include "game/core/void_event_channel_so.h"
#include "game/gameplay/loading_ad_panel.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using Timeline = std::vector<std::pair<int, std::string>>;

// A countdown panel, hidden until a level ends, with its text, on a paused game (time scale 0).
// What the player sees is sampled after every frame: the text shown, each request for the
// advertisement and the panel hiding, by frame counted from the panel appearing.
class LoadingAdPanelTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        WriteContent("assets/channels/ShowInterstitial.json", R"({"type": "VoidEventChannelSO"})");
        channel = E().Assets().Load<game::VoidEventChannelSO>("channels/ShowInterstitial");
        ASSERT_NE(channel, nullptr);
        channel->OnEventRaised.Subscribe(this, &LoadingAdPanelTest::HearRequest);

        engine::SceneObject& canvas = MakeCanvas();
        panel = &MakeRect(canvas, "LoadingAdPanel").Owner();
        // Activation starts the countdown, so the panel is made inactive before the component is
        // attached and its text and channel are set.
        panel->SetActive(false);
        text = &MakeRect(*panel, "Countdown").Owner().Attach<engine::Text>();
        component = &panel->Attach<game::LoadingAdPanel>();
        component->_countdownText.Reset(text);
        component->_showInterstitialAdChannel.Reset(channel);
        E().GetTime().SetTimeScale(0.0f);
    }
    void TearDown() override {
        // Runs before the base teardown, while the channel can still be reached. In the test
        // without a listener this is a second removal of the same subscription.
        channel->OnEventRaised.Unsubscribe(this, &LoadingAdPanelTest::HearRequest);
        UiFixture::TearDown();
    }

    void Show() {
        // Taken before activation, so whatever the panel does during SetActive(true) is sampled as
        // frame 0.
        origin = static_cast<int>(E().GetTime().FrameCount());
        panel->SetActive(true);
        Sample();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            Sample();
        }
    }

    game::VoidEventChannelSO* channel = nullptr;
    engine::SceneObject* panel = nullptr;
    engine::Text* text = nullptr;
    game::LoadingAdPanel* component = nullptr;
    Timeline timeline;
    int origin = 0;

  public:
    void HearRequest() { _requested = true; }

  private:
    // The order of the three checks sets the order of entries within one frame: text, then
    // request, then visibility. That is why "shows 3" stands before "shown" at frame 0 in the
    // expected timelines.
    void Sample() {
        const int frame = static_cast<int>(E().GetTime().FrameCount()) - origin;
        if (text->text != _shown) {
            _shown = text->text;
            timeline.emplace_back(frame, "shows " + _shown);
        }
        if (_requested) {
            timeline.emplace_back(frame, "advertisement requested");
            _requested = false;
        }
        if (panel->ActiveFlag() != _active) {
            _active = panel->ActiveFlag();
            timeline.emplace_back(frame, _active ? "shown" : "hidden");
        }
    }

    std::string _shown;
    bool _requested = false;
    bool _active = false;
};

struct CountdownCase {
    const char* name;
    int waitTime;
    Timeline expected;
};

class CountdownTimeline : public LoadingAdPanelTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTimeline, CountsDownOnRealTimeWhileThePauseHoldsGameTime) {
    component->_waitTimeInSeconds = GetParam().waitTime;
    Show();
    // 400 frames run well past the last expected event at 240, so a second request or a
    // reappearing panel would add an entry and fail the comparison.
    Run(400);
    EXPECT_EQ(timeline, GetParam().expected);
    EXPECT_EQ(E().GetTime().GameTime(), 0.0) << "the game stayed paused";
}

// With a wait of 3 the text drops by one every 60 frames and reaches 0 at 180, where the request
// goes out; the panel hides 60 frames later, at 240. A start of 0 or below is shown as it is and
// requests at once, and the same 60 frames follow.
INSTANTIATE_TEST_SUITE_P(
    WaitTimes, CountdownTimeline,
    ::testing::Values(
        CountdownCase{"Default",
                      3,
                      {{0, "shows 3"},
                       {0, "shown"},
                       {60, "shows 2"},
                       {120, "shows 1"},
                       {180, "shows 0"},
                       {180, "advertisement requested"},
                       {240, "hidden"}}},
        CountdownCase{
            "Zero", 0, {{0, "shows 0"}, {0, "advertisement requested"}, {0, "shown"}, {60, "hidden"}}},
        CountdownCase{
            "Negative", -2, {{0, "shows -2"}, {0, "advertisement requested"}, {0, "shown"}, {60, "hidden"}}}),
    CaseName());

TEST_F(LoadingAdPanelTest, WithNobodyListeningThePanelStillHides) {
    channel->OnEventRaised.Unsubscribe(this, &LoadingAdPanelTest::HearRequest);
    Show();
    Run(240);
    EXPECT_FALSE(panel->ActiveFlag());
    EXPECT_EQ(text->text, "0");
}

TEST_F(LoadingAdPanelTest, DisablingThePanelStopsTheCountdown) {
    Show();
    Run(90);
    // Frame 90 lies between the steps at 60 and 120, so "shows 2" is the last change; the panel
    // object itself stays active.
    component->SetEnabled(false);
    Run(300);
    EXPECT_EQ(timeline, (Timeline{{0, "shows 3"}, {0, "shown"}, {60, "shows 2"}}));
    EXPECT_TRUE(panel->ActiveFlag());
}

TEST_F(LoadingAdPanelTest, EachEnableStartsAfresh) {
    Show();
    Run(150);
    ASSERT_EQ(text->text, "1");
    panel->SetActive(false);
    // These samples also record the panel as hidden, which lets the next Show() add a "shown"
    // entry again; clearing the timeline drops that record.
    Run(300);
    ASSERT_EQ(text->text, "1") << "deactivated, it stopped";

    timeline.clear();
    Show();
    Run(240);
    EXPECT_EQ(timeline, (Timeline{{0, "shows 3"},
                                  {0, "shown"},
                                  {60, "shows 2"},
                                  {120, "shows 1"},
                                  {180, "shows 0"},
                                  {180, "advertisement requested"},
                                  {240, "hidden"}}));
}

}  // namespace
}  // namespace qm::test
