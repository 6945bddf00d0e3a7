/*
 * Tests what tells the player what to do and what went wrong: the reason in the failed window, the
 * pause on lost focus, the retry mark for the next visit, the level briefing, and the focus on a
 * window's default button. Each fixture adds its own objects to the gameplay scene and starts the
 * manager in one frame. The tests then place the car in a trigger, call the manager or switch a
 * window on, and step frames until the outcome must show. Waits are counted at 60 frames a second.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/navigation_event.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/core/preference_keys.h"
#include "game/gameplay/default_focus.h"
#include "game/gameplay/fail_reason.h"
#include "game/gameplay/level_briefing.h"
#include "game/gameplay/level_complete_trigger.h"
#include "game/gameplay/parking_spot_trigger.h"
#include "game/gameplay/traffic_sign_trigger.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace qm::test {
namespace {

using game::GameModes;

// The 1.5 s between a result and its window, in frames.
constexpr int kFramesOfResultDelay = 90;

class GuidanceTest : public GameplayFixture {
  protected:
    void StartLevel(GameModes mode, int level) {
        data->SelectedGameMode = mode;
        data->CurrentLevel = level;
        BuildManager(20);
        // The text is filled and handed over before the manager's first frame. Its opening line
        // stands for the one authored in the window, which has to survive when a zone gives no
        // reason.
        reason = &Make("Reason").Attach<engine::Text>();
        reason->SetText("Drive carefully and try again.");
        manager->_failReasonText.Reset(reason);
        Frames(1);
        ASSERT_TRUE(manager->HasStarted());
    }
    engine::Text* reason = nullptr;
};

// The failed window says why, in the words of the zone that failed the level; a zone with no
// reason leaves the window's own line.
struct ReasonCase {
    const char* name;
    bool signZone;
    const char* authored;  // null: no FailReason beside the zone
    const char* shown;
};

class FailReasonTest : public GuidanceTest, public ::testing::WithParamInterface<ReasonCase> {};

// Covers two kinds of zone with the same steps: a fail trigger in Parking and a speed limit sign
// in SignLearning. The zone spans z = 18 to 22, well away from the car's spawn point at the
// origin, so nothing fails before the car is placed.
TEST_P(FailReasonTest, TheFailedWindowShowsTheZonesReason) {
    const ReasonCase& c = GetParam();
    StartLevel(c.signZone ? GameModes::SignLearning : GameModes::Parking, 0);
    engine::Component* zone = nullptr;
    if (c.signZone) {
        auto& sign = MakeTrigger<game::TrafficSignTrigger>("Zone", {0.0f, 0.0f, 20.0f});
        sign._trafficSign = game::TrafficSigns::SpeedLimit;
        zone = &sign;
    } else {
        auto& fail = MakeTrigger<game::LevelCompleteTrigger>("Zone", {0.0f, 0.0f, 20.0f});
        fail._isFailTrigger = true;
        zone = &fail;
    }
    if (c.authored) {
        // The reason sits on the zone's own object, next to the trigger, and is optional.
        zone->Owner().Attach<game::FailReason>().reason = c.authored;
    }
    // Gives the new zone a frame to start before the car reaches it.
    Frames(1);
    PlaceCar({0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 20.0f});  // 72 km/h
    // At 20 m/s the car moves about 0.33 m a frame, so after two frames it is still inside a box
    // that reaches 2 m from its centre.
    Frames(2);
    ASSERT_TRUE(manager->HasResult());
    EXPECT_EQ(reason->text, "Drive carefully and try again.") << "unchanged until the window opens";
    Frames(kFramesOfResultDelay);
    ASSERT_TRUE(failed->ActiveFlag());
    EXPECT_EQ(reason->text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, FailReasonTest,
    ::testing::Values(ReasonCase{"Barrier", false, "You hit the barrier", "You hit the barrier"},
                      ReasonCase{"SpeedLimit", true, "Too fast for the speed limit",
                                 "Too fast for the speed limit"},
                      ReasonCase{"NoReason", false, nullptr, "Drive carefully and try again."}),
    [](const auto& param) { return std::string(param.param.name); });

// Once a level has failed, a bay the car then rolls into shows neither progress nor success.
TEST_F(GuidanceTest, ABayReachedAfterAFailureShowsNoProgressAndNoSuccess) {
    StartLevel(GameModes::Parking, 0);
    engine::SceneObject& slider = Make("Progress", nullptr, false);
    engine::SceneObject& effect = Make("Effect", nullptr, false);
    auto& bay = MakeTrigger<game::ParkingSpotTrigger>("Bay", {0.0f, 0.0f, 40.0f});
    bay._progressSlider.Reset(&slider.Attach<engine::Slider>());
    bay._vfx.Reset(&effect);
    // Half a second, or 30 frames, so the bay would complete well within the time this test runs.
    bay._parkingWaitTime = 0.5f;
    Frames(1);
    // The failure comes before the car reaches the bay, so it is the visit's result by the time
    // the bay sees the car.
    manager->LevelFailed("You hit the barrier");
    // At rest in the middle of the bay, the car has no speed that could explain why parking does
    // not count.
    PlaceCar({0.0f, 0.0f, 40.0f});
    // Two seconds outlast both the bay's 0.5 s and the 1.5 s before the failed window opens.
    Frames(120);
    EXPECT_FALSE(slider.ActiveFlag());
    EXPECT_FALSE(effect.ActiveFlag());
    EXPECT_FALSE(complete->ActiveFlag());
    EXPECT_TRUE(failed->ActiveFlag());
}

// Losing the window's focus pauses a drive; coming back leaves resuming to the player. A result
// window or an open pause window is left as it is.
TEST_F(GuidanceTest, LosingTheFocusDuringADrivePauses) {
    StartLevel(GameModes::Parking, 0);
    E().SetFocus(false);
    Frames(1);
    EXPECT_TRUE(pause->ActiveFlag());
    EXPECT_EQ(E().GetTime().TimeScale(), 0.0f);
    E().SetFocus(true);
    // Time to show that regaining the focus does not resume by itself.
    Frames(5);
    EXPECT_TRUE(pause->ActiveFlag()) << "the player resumes";
    manager->Resume();
    // The result counts from this call, although its window is still 90 frames away. The loss of
    // focus that follows must therefore neither pause nor stop the time that wait depends on.
    manager->LevelFailed();
    E().SetFocus(false);
    Frames(1);
    EXPECT_FALSE(pause->ActiveFlag());
    EXPECT_EQ(E().GetTime().TimeScale(), 1.0f);
}

// Whether the next visit replays this one's level: Try again of the same level does; after a
// completion the reload plays the next level, and Home starts afresh.
struct NextVisitCase {
    const char* name;
    bool completeFirst;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*operation)(game::GameManager&);
    bool retry;
};

class NextVisitTest : public GuidanceTest, public ::testing::WithParamInterface<NextVisitCase> {};

TEST_P(NextVisitTest, MarksWhetherTheNextVisitReplaysTheLevel) {
    StartLevel(GameModes::Parking, 2);
    if (GetParam().completeFirst) {
        manager->LevelComplete();
    } else {
        manager->LevelFailed();
    }
    // One frame past the wait, so a completion has already moved the data on from level 2 to level
    // 3 when the button is pressed. That is why Restart then counts as a new level and not as a
    // retry.
    Frames(kFramesOfResultDelay + 1);
    GetParam().operation(*manager);
    EXPECT_EQ(data->retryingLevel, GetParam().retry);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, NextVisitTest,
    ::testing::Values(NextVisitCase{"TryAgain", false, [](game::GameManager& m) { m.Restart(); }, true},
                      NextVisitCase{"RestartAfterCompletion", true, [](game::GameManager& m) { m.Restart(); },
                                    false},
                      NextVisitCase{"Continue", true, [](game::GameManager& m) { m.Continue(); }, false},
                      NextVisitCase{"Home", false, [](game::GameManager& m) { m.Home(); }, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The level's number and objective: the banner waits for the driving screen (hidden during a
// fly-through), stays its authored time, and the controls hint shows beside it once only.
class BriefingTest : public GuidanceTest {
  protected:
    // Builds the briefing on an inactive object, so that none of it runs until the references are
    // set and the manager has started. Banner and hint hang under the hidden driving screen, which
    // the caller switches on when the drive should begin.
    game::LevelBriefing& Brief(int level) {
        drivingScreen = &Make("DrivingScreen", nullptr, false);
        banner = &Make("Banner", drivingScreen, false);
        hint = &Make("Hint", drivingScreen, false);
        objective = &Make("Objective", banner).Attach<engine::Text>();
        levelText = &Make("LevelText", drivingScreen).Attach<engine::Text>();
        // On the level object, which the manager switches on as it starts.
        engine::SceneObject& levelObject = Make("Briefing", nullptr, false);
        auto& b = levelObject.Attach<game::LevelBriefing>();
        b._objective = "Park in the marked bay";
        b._objectiveText.Reset(objective);
        b._levelText.Reset(levelText);
        b._banner.Reset(banner);
        b._controlsHint.Reset(hint);
        b._showControlsHint = true;
        // 5 s are 300 frames, the figure the banner test counts against.
        b._bannerSeconds = 5.0f;
        StartLevel(GameModes::Parking, level);
        // This object is not in the manager's list of levels, so the test switches it on itself.
        levelObject.SetActive(true);
        Frames(1);
        return b;
    }
    engine::SceneObject* drivingScreen = nullptr;
    engine::SceneObject* banner = nullptr;
    engine::SceneObject* hint = nullptr;
    engine::Text* objective = nullptr;
    engine::Text* levelText = nullptr;
};

TEST_F(BriefingTest, TheBannerShowsWhenTheDrivingScreenDoesForItsAuthoredTime) {
    Brief(1);
    // Levels are counted from 0 inside and from 1 on the screen, so index 1 reads "Level 2".
    EXPECT_EQ(levelText->text, "Level 2");
    EXPECT_EQ(objective->text, "Park in the marked bay");
    // Ten seconds, twice the banner's time: if the banner's clock ran behind a hidden screen, it
    // would be over before the player saw it.
    Frames(600);  // a fly-through
    EXPECT_FALSE(banner->IsLive());
    // The key is written when the hint is really seen; writing it earlier would cost the player
    // the only showing.
    EXPECT_FALSE(E().Prefs().HasKey(game::PreferenceKeys::kControlsHintShown)) << "not seen yet";
    drivingScreen->SetActive(true);
    Frames(1);
    EXPECT_TRUE(banner->IsLive());
    EXPECT_TRUE(hint->IsLive());
    EXPECT_TRUE(E().Prefs().HasKey(game::PreferenceKeys::kControlsHintShown));
    // With the frame before, 299 of the 300 frames have passed and the banner must still be there.
    // Three more make 302, and it must be gone.
    Frames(5 * 60 - 2);
    EXPECT_TRUE(banner->IsLive());
    Frames(3);
    EXPECT_FALSE(banner->IsLive());
    EXPECT_FALSE(hint->IsLive());
}

TEST_F(BriefingTest, TheControlsHintShowsOnceOnly) {
    // Stored before the briefing is built, as if an earlier visit had shown the hint. The banner
    // must not depend on it and still appears.
    E().Prefs().SetInt(game::PreferenceKeys::kControlsHintShown, 1);
    Brief(0);
    drivingScreen->SetActive(true);
    Frames(2);
    EXPECT_TRUE(banner->IsLive());
    EXPECT_FALSE(hint->IsLive());
}

// A result window's default button holds a visible focus: the arrow keys (which drive) never move
// it, and Enter or the pad's A press it.
class DefaultFocusTest : public GuidanceTest {
  protected:
    // Gives the button a rectangle and an image and records its presses by name. Each press
    // appends the name and a space, so the text shows both the order and the number of presses.
    // The listener copies the name, because the parameter may be gone by the time the button is
    // pressed.
    engine::Button& MakeButton(engine::SceneObject& parent, const std::string& name, float x,
                               bool navigable) {
        engine::SceneObject& o = Make(name, &parent);
        auto& rect = o.Attach<engine::UiRect>();
        rect.anchorOffset = {x, 0.0f};
        rect.size = {300.0f, 100.0f};
        o.Attach<engine::Image>();
        auto& button = o.Attach<engine::Button>();
        button.navigable = navigable;
        button.ClickListeners().Add([this, name] { pressed += name + " "; });
        return button;
    }
    std::string pressed;
};

TEST_F(DefaultFocusTest, ArrowsNeverMoveItAndSubmitPressesTheDefault) {
    StartLevel(GameModes::Parking, 0);
    engine::SceneObject& canvas = Make("Canvas");
    canvas.Attach<engine::UiRect>();
    canvas.Attach<engine::Canvas>();
    // Kept inactive while it is put together, so DefaultFocus has its button and its ring when the
    // window opens.
    engine::SceneObject& window = Make("Window", &canvas, false);
    window.Attach<engine::UiRect>();
    // Lies to the left of the default button, where an arrow key would otherwise find it; not
    // being navigable keeps it out of reach.
    MakeButton(window, "Home", -220.0f, false);
    engine::Button& again = MakeButton(window, "TryAgain", 220.0f, true);
    engine::SceneObject& ring = Make("Ring", &window, false);
    auto& focus = window.Attach<game::DefaultFocus>();
    focus._defaultButton.Reset(&again);
    focus._focusRing.Reset(&ring);
    window.SetActive(true);
    Frames(2);
    auto* ui = E().FindExtension<engine::UiSystem>();
    EXPECT_EQ(ui->Focused(), &again);
    EXPECT_TRUE(again.HasVisibleFocus());
    EXPECT_TRUE(ring.ActiveFlag());
    // Tries all four directions, with a frame for each so that the queued move is handled before
    // the focus is checked.
    for (auto direction : {engine::NavigationDirection::Left, engine::NavigationDirection::Up,
                           engine::NavigationDirection::Right, engine::NavigationDirection::Down}) {
        ui->QueueNavigation(engine::NavigationEvent::Move(direction));
        Frames(1);
        EXPECT_EQ(ui->Focused(), &again);
    }
    ui->SetFocus(nullptr);  // something else took it
    // One frame is all DefaultFocus gets to take the focus back; the submit queued next would
    // otherwise have no button to press.
    Frames(1);
    ui->QueueNavigation(engine::NavigationEvent::Submit());
    Frames(1);
    // Exactly one entry: the arrows pressed nothing and the submit pressed the default button
    // once.
    EXPECT_EQ(pressed, "TryAgain ");
    window.SetActive(false);
    Frames(1);
    // A closed window must let go of the focus, or a later Enter could still press its hidden
    // button.
    EXPECT_NE(ui->Focused(), &again);
}

}  // namespace
}  // namespace qm::test
