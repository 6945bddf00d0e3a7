/*
 * Plays scripts in a game session and checks the exit code, the printed report and the state left
 * in the engine. Run gives 0 when the script passed and 1 when a step failed, and Printed looks
 * for a text in the output. Runs within a test share the session, so a later one goes on with the
 * game, frame count and preferences that the earlier one left and needs no second start. Time is
 * simulated at 60 frames a second unless a test puts in a session on the real clock.
 */
#include "app/scenario/scenario_runner.h"
#include "engine/input/input.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/pixel_image.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "game/gameplay/autopilot_driver.h"
#include "game/gameplay/solution_path.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_manager.h"
#include "tests/app/scenario/session_fixture.h"

namespace qm::test {
namespace {

using ScenarioRunnerTest = SessionFixture;

TEST_F(ScenarioRunnerTest, PrintsEachStepAndPasses) {
    EXPECT_EQ(Run("start\n# comment\nexpect scene Main loaded\n"), 0);
    EXPECT_TRUE(Printed("[1] start\n[3] expect scene Main loaded\n")) << Output();
    EXPECT_TRUE(Printed("scenario passed: 2 steps")) << Output();
}

TEST_F(ScenarioRunnerTest, StopsAtTheFirstFailedExpectationWithLineConditionAndSeen) {
    EXPECT_EQ(Run("start\nexpect scene Second loaded\nprefs set-int After 1\n"), 1);
    EXPECT_TRUE(
        Printed("FAILED at line 2: expect scene Second loaded\n"
                "  expected: scene Second loaded\n"
                "  seen: loaded scenes: Main\n"))
        << Output();
    // Neither the echo nor the effect of the next step may show up after a failure.
    EXPECT_FALSE(Printed("[3]")) << Output();
    EXPECT_FALSE(E().Prefs().HasKey("After"));
}

// Seconds turn into frames at 60 a second: wait 1 runs 60, and the second script adds 5 + 30 + 0
// to reach 95. framesSeen agrees because the component is called once in each frame.
TEST_F(ScenarioRunnerTest, FramesAndWaitsRunSimulatedTime) {
    ASSERT_EQ(Run("start\nwait 1\n"), 0) << Output();
    EXPECT_EQ(E().GetTime().FrameCount(), 60u);
    ASSERT_EQ(Run("frames 5\nwait 0.5\nframes 0\n"), 0) << Output();
    EXPECT_EQ(E().GetTime().FrameCount(), 95u);
    EXPECT_EQ(Holder().framesSeen, 95);
}

// The condition is tested before a frame is run, so the wait ends with the frame that makes it
// true: framesSeen gets to 10 after exactly 10 frames.
TEST_F(ScenarioRunnerTest, WaitUntilRunsFramesUntilTheConditionHolds) {
    ASSERT_EQ(Run("start\nwait-until field //Holder ProbeComponent framesSeen >= 10\n"), 0) << Output();
    EXPECT_EQ(E().GetTime().FrameCount(), 10u);
    // Already true: no frame runs.
    ASSERT_EQ(Run("wait-until scene Main loaded\n"), 0) << Output();
    EXPECT_EQ(E().GetTime().FrameCount(), 10u);
}

TEST_F(ScenarioRunnerTest, WaitUntilFailsAfterItsTimeoutOfSimulatedTime) {
    EXPECT_EQ(Run("start\nwait-until log contains \"never\" timeout 0.5\n"), 1);
    EXPECT_EQ(E().GetTime().FrameCount(), 30u);
    EXPECT_TRUE(Printed("expected: log contains \"never\"")) << Output();
    EXPECT_TRUE(Printed("seen: still not after 0.5 s: none of the")) << Output();
}

TEST_F(ScenarioRunnerTest, WaitUntilDefaultsToThirtySeconds) {
    EXPECT_EQ(Run("start\nwait-until scene Second loaded\n"), 1);
    // 30 seconds at 60 frames a second are 1800 frames.
    EXPECT_EQ(E().GetTime().FrameCount(), 1800u);
}

// A scene that isn't loaded may still come, so waiting for it makes sense; an object without a
// Text ends the wait at once. The frame count of 0 shows that the timeout was not waited out.
TEST_F(ScenarioRunnerTest, WaitUntilStopsAtOnceOnAConditionThatCannotHold) {
    EXPECT_EQ(Run("start\nwait-until text //Holder == \"3\"\n"), 1);
    EXPECT_EQ(E().GetTime().FrameCount(), 0u);
    EXPECT_TRUE(Printed("seen: Main:/Holder has no Text (it has: ProbeComponent)")) << Output();
}

TEST_F(ScenarioRunnerTest, ScreenshotDrawsOffscreenAtTheHeadlessInterfaceSize) {
    EXPECT_EQ(Run("screenshot early.png\n"), 1);
    EXPECT_TRUE(Printed("seen: the game is not running (add start)")) << Output();

    // Both pictures go to the same file, so the one decoded below is the second. Taking them
    // doesn't advance the game: only frames 2 adds to the frame count.
    const std::filesystem::path file = _temp.path() / "shots" / "main.png";
    ASSERT_EQ(Run("start\nscreenshot " + file.string() + "\nframes 2\nscreenshot " + file.string() + "\n"), 0)
        << Output();
    EXPECT_TRUE(Printed("  saved " + file.string())) << Output();
    std::ifstream in(file, std::ios::binary);
    // The parentheses around the first argument keep the line from being read as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::PixelImage image;
    std::string error;
    ASSERT_TRUE(engine::DecodeImage(bytes, image, error)) << error;
    EXPECT_EQ(image.width, 1920);
    EXPECT_EQ(image.height, 1080);
    // Frames after the context was made keep running with it.
    EXPECT_EQ(E().GetTime().FrameCount(), 2u);
}

TEST_F(ScenarioRunnerTest, RelativeScreenshotsGoToTheFolderGivenAndSurviveARestart) {
    const app::Scenario scenario =
        app::ScenarioParser::Parse("start\nscreenshot a.png\nrestart\nscreenshot b/c.png\n");
    // The runner is made by hand because the folder has to be set on it before the script starts.
    // This one runner plays the whole script, so the folder must still hold after restart.
    app::ScenarioRunner runner(*_session, _out);
    runner.SetScreenshotFolder(_temp.path() / "folder");
    ASSERT_EQ(runner.Run(scenario.steps), 0) << Output();
    EXPECT_TRUE(std::filesystem::is_regular_file(_temp.path() / "folder" / "a.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(_temp.path() / "folder" / "b" / "c.png"));
}

// An axis keeps its value after the step that set it, so setting throttle leaves steer at -0.5 and
// both can be read after the run.
TEST_F(ScenarioRunnerTest, InputHoldsADrivingAxisAndAutopilotNeedsACar) {
    EXPECT_EQ(Run("start\ninput steer -0.5\ninput throttle 1\n"), 0) << Output();
    EXPECT_EQ(E().GetInput().Axis("steer"), -0.5f);
    EXPECT_EQ(E().GetInput().Axis("throttle"), 1.0f);
    EXPECT_EQ(Run("autopilot\n"), 1);
    EXPECT_TRUE(Printed("seen: there is no player car")) << Output();
}

// The level's path is driven with its reverse legs; a drive straight to an object has none, even
// after a path that had some.
TEST_F(ScenarioRunnerTest, AutopilotBacksAlongTheSolutionPathsReverseLegs) {
    // The game has to run first, as the car and the path are added by hand to Holder's scene.
    // SetActivePlayerVehicle makes the car the player's; without a player car autopilot fails, as
    // in the test above.
    ASSERT_EQ(Run("start\n"), 0) << Output();
    engine::Scene& scene = *E().FindByPath("//Holder")->GetScene();
    engine::SceneObject& car = scene.CreateObject("Car");
    car.Attach<engine::Rigidbody>();
    vehicle::Vehicles(E()).SetActivePlayerVehicle(&car.Attach<vehicle::Vehicle>());
    auto& solution = scene.CreateObject("Level").Attach<game::SolutionPath>();
    solution.waypoints = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 2.0f}, {4.0f, 0.0f, 9.0f}};
    // Legs count from 0: leg 0 goes from z 0 to 10, leg 1 from 10 back to 2 and leg 2 on to 9, so
    // 1 is the one driven in reverse.
    solution.reverseLegs = {1};

    ASSERT_EQ(Run("autopilot\n"), 0) << Output();
    const auto* driver = car.Find<game::AutopilotDriver>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->waypoints, solution.waypoints);
    EXPECT_EQ(driver->reverseLegs, std::vector<int>{1});

    // The checks below still use the driver found after the first command, so they rely on
    // autopilot reusing that component. The new path has two points and thus a single leg; an
    // index 1 left from the old path would point past it.
    ASSERT_EQ(Run("autopilot //Holder\n"), 0) << Output();
    EXPECT_EQ(driver->waypoints.size(), 2u);
    EXPECT_TRUE(driver->reverseLegs.empty());
}

TEST_F(ScenarioRunnerTest, PlayNeedsAWindowAPersonCanSee) {
    EXPECT_EQ(Run("play 1\n"), 1);
    EXPECT_TRUE(Printed("seen: the game is not running (add start)")) << Output();
    // A screenshot's hidden context is no window to play in.
    EXPECT_EQ(Run("start\nscreenshot " + (_temp.path() / "s.png").string() + "\nplay 1\n"), 1);
    EXPECT_TRUE(Printed("seen: play needs a window: run the scenario with --window")) << Output();
    EXPECT_EQ(E().GetTime().FrameCount(), 0u);
}

TEST_F(ScenarioRunnerTest, PlayHandsTheWindowBackToThePlayersOwnInput) {
    app::SessionOptions options;
    options.dataDir = _temp.path() / "windowed";
    options.contentDir = _temp.path() / "content";
    options.logToTerminal = false;
    options.captureLog = true;
    engine::WindowOptions window;
    window.width = 320;
    window.height = 180;
    // Although offscreen, this window counts as one to play in because the session's options ask
    // for it, unlike the context that a screenshot makes.
    window.offscreen = true;
    options.window = window;
    // Replaces the fixture's session. The new one is built before the old one is destroyed, so
    // both exist for a moment; a reference taken from the old engine must not be used after this.
    _session = std::make_unique<app::GameSession>(options);

    ASSERT_EQ(Run("start\ninput throttle 1\nplay 0.25\n"), 0) << Output();
    EXPECT_TRUE(Printed("the game is yours for 0.25 s")) << Output();
    // 0.25 s at 60 frames a second are 15 frames.
    EXPECT_EQ(E().GetTime().FrameCount(), 15u);
    // Scripted input no longer stands in for the player's keys.
    EXPECT_EQ(E().GetInput().Axis("throttle"), 0.0f);

    // Closing the window ends the play at once; the scenario goes on.
    E().App().Quit();
    // Without a number play has no time limit, so it is the quit request made above that ends it.
    // The request is seen before a frame runs, which keeps the count at 15.
    ASSERT_EQ(Run("play\nprefs set-int After 1\n"), 0) << Output();
    EXPECT_EQ(E().GetTime().FrameCount(), 15u);
    EXPECT_TRUE(E().Prefs().HasKey("After"));
}

TEST_F(ScenarioRunnerTest, OnTheRealClockWaitsAreGameTimeAndFramesArePaced) {
    app::SessionOptions options;
    options.dataDir = _temp.path() / "real";
    options.contentDir = _temp.path() / "content";
    options.logToTerminal = false;
    options.captureLog = true;
    options.realClock = true;
    engine::WindowOptions window;
    window.width = 320;
    window.height = 180;
    window.offscreen = true;
    options.window = window;
    _session = std::make_unique<app::GameSession>(options);

    ASSERT_EQ(Run("start\n"), 0) << Output();
    // Starting may already have used some game time, so the wait is measured from here.
    const double gameStart = E().GetTime().RealTime();
    ASSERT_EQ(Run("wait 0.5\n"), 0) << Output();
    // A wait is game time, however many frames that takes; unpaced, an empty scene would run
    // thousands of frames in it.
    EXPECT_GE(E().GetTime().RealTime() - gameStart, 0.5);
    // At 60 frames a second 0.5 s takes 30 frames; the limit leaves six more for uneven timing on
    // a real clock.
    EXPECT_LE(E().GetTime().FrameCount(), 36u);
}

// Steps that run frames don't start the game on their own but fail the run. A second start is
// refused too, so that a running game is replaced only by an explicit restart.
TEST_F(ScenarioRunnerTest, FramesNeedARunningGame) {
    for (const char* step : {"frames 1", "wait 1", "wait-until quit-requested"}) {
        EXPECT_EQ(Run(step), 1) << step;
        EXPECT_TRUE(Printed("the game is not running (add start)")) << Output();
    }
    EXPECT_EQ(Run("start\nstart\n"), 1);
    EXPECT_TRUE(Printed("the game is already running (use restart)")) << Output();
}

// The scene file has to go before start, as it is read while booting. A failed start must leave
// the session not running and give the reason in the report.
TEST_F(ScenarioRunnerTest, StartReportsWhyTheGameCannotBoot) {
    std::filesystem::remove(_temp.path() / "content" / "scenes" / "Main.scene.json");
    EXPECT_EQ(Run("start\n"), 1);
    EXPECT_TRUE(Printed("seen: the game could not start: ")) << Output();
    EXPECT_FALSE(_session->IsRunning());
}

// There is no start here on purpose: preferences can be written before the game boots, so a script
// can prepare the state that the game will find.
TEST_F(ScenarioRunnerTest, PreferencesCommandsWriteTheStore) {
    ASSERT_EQ(Run("prefs set-int A 5\nprefs set-string S \"two words\"\nprefs set-float F 0.25\n"
                  "prefs set-int Gone 1\nprefs delete Gone\n"),
              0)
        << Output();
    engine::Preferences& prefs = E().Prefs();
    EXPECT_EQ(prefs.GetInt("A"), 5);
    EXPECT_EQ(prefs.GetString("S"), "two words");
    EXPECT_FLOAT_EQ(prefs.GetFloat("F"), 0.25f);
    EXPECT_FALSE(prefs.HasKey("Gone"));
    ASSERT_EQ(Run("prefs clear\n"), 0);
    EXPECT_TRUE(prefs.Keys().empty());
}

// 08:00 at two hours ahead of UTC is the instant 06:00 UTC, and the clock keeps the offset of 120
// minutes beside it. Advancing by 90.5 s must keep the half second and ends at 06:01:30.5.
TEST_F(ScenarioRunnerTest, ClockCommandsSetTheWallClock) {
    using namespace std::chrono;
    ASSERT_EQ(Run("clock set 2024-03-01T08:00:00+02:00\n"), 0) << Output();
    const sys_days march1 = sys_days(year(2024) / 3 / 1);
    EXPECT_EQ(E().Clock().Now(), march1 + hours(6));
    EXPECT_EQ(E().Clock().UtcOffsetMinutes(E().Clock().Now()), 120);
    ASSERT_EQ(Run("clock advance 90.5\n"), 0) << Output();
    EXPECT_EQ(E().Clock().Now(), march1 + hours(6) + seconds(90) + milliseconds(500));
}

TEST_F(ScenarioRunnerTest, FocusReachesTheApplicationAndComponents) {
    // Focus changes reach started components.
    ASSERT_EQ(Run("start\nframes 1\nfocus lost\n"), 0) << Output();
    EXPECT_FALSE(E().App().HasFocus());
    ASSERT_EQ(Run("focus gained\n"), 0) << Output();
    EXPECT_TRUE(E().App().HasFocus());
    EXPECT_EQ(Holder().focusChanges, (std::vector<bool>{false, true}));
}

// The type of the field decides how a word is read: 2 is accepted for a float, Busy is looked up
// among the enum's names, and the quoted 12 goes into a string as text. The word null empties an
// asset reference.
TEST_F(ScenarioRunnerTest, SetWritesFieldsThroughTheirValueTypes) {
    ASSERT_EQ(Run("start\n"
                  "set asset:probe/Data level 7\n"
                  "set asset:probe/Data speed 2\n"
                  "set asset:probe/Data mode Busy\n"
                  "set asset:probe/Data label \"12\"\n"
                  "set asset:probe/Data other asset:probe/Other\n"
                  "set //Holder ProbeComponent label \"two words\"\n"
                  "set //Holder ProbeComponent count -4\n"),
              0)
        << Output();
    auto& data = Asset<ProbeDataSO>("probe/Data");
    EXPECT_EQ(data.level, 7);
    EXPECT_FLOAT_EQ(data.speed, 2.0f);
    EXPECT_EQ(data.mode, ProbeMode::Busy);
    EXPECT_EQ(data.label, "12");
    EXPECT_EQ(data.other.Get(), &Asset<ProbeDataSO>("probe/Other"));
    EXPECT_EQ(Holder().label, "two words");
    EXPECT_EQ(Holder().count, -4);
    ASSERT_EQ(Run("expect field asset:probe/Data other == asset:probe/Other\n"
                  "set asset:probe/Data other null\n"
                  "expect field asset:probe/Data other == null\n"),
              0)
        << Output();
}

// Quotes make 7 a text, which an int field doesn't take, and asset:probe/Channel exists but is no
// ProbeDataSO. Each case is a Run of its own because a script ends at its first failure.
TEST_F(ScenarioRunnerTest, SetRefusesValuesThatDoNotFit) {
    struct Case {
        std::string step;
        std::string seen;
    };
    const std::vector<Case> cases = {
        {"set asset:probe/Data level \"7\"", "refused \"7\""},
        {"set asset:probe/Data level many", "refused"},
        {"set asset:probe/Data mode Sideways", "refused"},
        {"set asset:probe/Data other asset:probe/Channel", "refused"},
        {"set asset:probe/Data other asset:probe/Nowhere", "refused"},
        {"set asset:probe/Data nope 1", "has no field \"nope\""},
        {"set asset:probe/Nowhere level 1", "could not be loaded"},
        {"set //Nobody ProbeComponent count 1", "no object named \"Nobody\""},
        {"set //Holder ProbeComponent nope 1", "no field \"nope\""},
    };
    ASSERT_EQ(Run("start\n"), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.step), 1) << c.step;
        EXPECT_TRUE(Printed(c.seen)) << Output();
    }
    // 2 and Idle are the values the asset was loaded with, so a refused step must not have written
    // anything.
    EXPECT_EQ(Asset<ProbeDataSO>("probe/Data").level, 2);
    EXPECT_EQ(Asset<ProbeDataSO>("probe/Data").mode, ProbeMode::Idle);
}

TEST_F(ScenarioRunnerTest, InvokeCallsBindableOperations) {
    ASSERT_EQ(Run("start\n"
                  "invoke //Holder ProbeComponent Bump\n"
                  "invoke //Holder ProbeComponent Add 5\n"
                  "invoke Main:/Holder ProbeComponent Scale 1.5\n"
                  "invoke //Holder ProbeComponent Scale 2\n"),
              0)
        << Output();
    // Holder starts with a count of 3: Bump makes it 4, Add 5 makes 9, Scale 1.5 gives 13.5, cut
    // to 13, and Scale 2 gives 26. The last call also shows that a whole number is accepted for a
    // float parameter.
    EXPECT_EQ(Holder().count, 26);

    struct Case {
        std::string step;
        std::string seen;
    };
    // The refusals come from different stages: an operation that throws, an argument that doesn't
    // convert, an unknown operation, a component the object lacks, and a name that two objects
    // share, where none is picked.
    const std::vector<Case> cases = {
        {"invoke //Holder ProbeComponent Explode", "ProbeComponent.Explode failed: "},
        {"invoke //Holder ProbeComponent Add many", "failed: "},
        {"invoke //Holder ProbeComponent Fly", "no bindable operation \"Fly\""},
        {"invoke //Holder Button Click", "has no Button"},
        {"invoke //Twin ProbeComponent Bump", "2 objects are named \"Twin\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.step), 1) << c.step;
        EXPECT_TRUE(Printed(c.seen)) << Output();
    }
    // The text of the exception that Explode throws must be found in the log.
    EXPECT_TRUE(_session->LogCount("boom") > 0);
}

// The two channels are reached in different ways: ProbeChannelSO has a RaiseEvent operation that
// takes one int, ProbePairChannelSO only a raise description that checks the argument list itself
// and throws if it doesn't fit.
TEST_F(ScenarioRunnerTest, RaiseUsesRaiseEventOrTheRaiseDescription) {
    ASSERT_EQ(Run("raise asset:probe/Channel 4\n"
                  "raise asset:probe/Pair asset:probe/Data true\n"),
              0)
        << Output();
    EXPECT_EQ(Asset<ProbeChannelSO>("probe/Channel").raised, (std::vector<int>{4}));
    auto& pair = Asset<ProbePairChannelSO>("probe/Pair");
    EXPECT_EQ(pair.lastData, &Asset<ProbeDataSO>("probe/Data"));
    EXPECT_TRUE(pair.lastFlag);

    struct Case {
        std::string step;
        std::string seen;
    };
    const std::vector<Case> cases = {
        {"raise asset:probe/Channel", "ProbeChannelSO.RaiseEvent takes an int argument, not none"},
        {"raise asset:probe/Channel \"4\"", "takes an int argument, not a string argument"},
        {"raise asset:probe/Channel 1 2", "not 2 arguments"},
        {"raise asset:probe/Channel asset:probe/Data", "not an asset"},
        {"raise asset:probe/Pair true asset:probe/Data",
         "cannot be raised with these arguments: expects (ProbeDataSO, bool)"},
        {"raise asset:probe/Pair asset:probe/Nowhere true",
         "argument asset:probe/Nowhere could not be loaded"},
        {"raise asset:probe/Data", "ProbeDataSO has no RaiseEvent operation"},
        {"raise asset:probe/Nowhere", "asset:probe/Nowhere could not be loaded"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.step), 1) << c.step;
        EXPECT_TRUE(Printed(c.seen)) << Output();
    }
    // Only the two good raises at the top have left a mark; the refused ones changed neither
    // channel.
    EXPECT_EQ(Asset<ProbeChannelSO>("probe/Channel").raised.size(), 1u);
    EXPECT_EQ(pair.raisedCount, 1);
}

// Separates what outlives a game from what begins anew with it. Coins come back as 250 from the
// preferences, while level returns to 2 because the asset is loaded again and the frame count goes
// back to 0. The clock still shows exactly 08:00 although 3 frames were run, so simulated frames
// don't move it.
TEST_F(ScenarioRunnerTest, RestartKeepsPreferencesLogAndClockButReloadsAssets) {
    ASSERT_EQ(Run("start\n"
                  "prefs set-int Fenwater_TotalCoins 250\n"
                  "set asset:probe/Data level 9\n"
                  "clock set 2024-03-01T08:00:00Z\n"
                  "frames 3\n"
                  "restart\n"
                  "expect coins == 250\n"
                  "expect field asset:probe/Data level == 2\n"
                  "expect scene Main loaded\n"),
              0)
        << Output();
    EXPECT_EQ(E().GetTime().FrameCount(), 0u);
    EXPECT_EQ(E().Clock().Now(),
              std::chrono::sys_days(std::chrono::year(2024) / 3 / 1) + std::chrono::hours(8));
    // Logged through the engine after the restart and counted by the session: 1 means that the
    // capture is connected again, and not twice.
    E().GetLog().Info("after restart");
    EXPECT_EQ(_session->LogCount("after restart"), 1u);
}

TEST_F(ScenarioRunnerTest, LogConditionsSeeMessagesFromBeforeARestart) {
    ASSERT_EQ(Run("start\n"), 0);
    E().GetLog().Info("said in the first run");
    ASSERT_EQ(Run("restart\nexpect log count \"said in the first run\" == 1\n"), 0) << Output();
}

// After quit the session is still there, so scene conditions and preferences work without a game
// and a later start boots again. A quit with nothing running is an error, not a step without
// effect.
TEST_F(ScenarioRunnerTest, QuitEndsTheGameAndStartBeginsAgain) {
    ASSERT_EQ(Run("start\nframes 2\nquit\nexpect scene Main not-loaded\nprefs set-int Later 1\nstart\n"
                  "expect scene Main loaded\n"),
              0)
        << Output();
    EXPECT_TRUE(E().Prefs().HasKey("Later"));
    ASSERT_EQ(Run("quit\n"), 0);
    EXPECT_FALSE(_session->IsRunning());
    EXPECT_EQ(Run("quit\n"), 1);
    EXPECT_TRUE(Printed("the game is not running")) << Output();
}

// A part of a frame counts as a whole one, so a wait is never cut short: 0.01 s is 0.6 of a frame
// and becomes 1. 2.0 / 60.0 has no exact double, and the rounding error must not push the result
// from 2 to 3.
TEST(ScenarioRunnerFrames, SecondsBecomeWholeFramesRoundedUp) {
    EXPECT_EQ(app::ScenarioRunner::FramesFor(0), 0);
    EXPECT_EQ(app::ScenarioRunner::FramesFor(1), 60);
    EXPECT_EQ(app::ScenarioRunner::FramesFor(0.5), 30);
    EXPECT_EQ(app::ScenarioRunner::FramesFor(2.0 / 60.0), 2);
    EXPECT_EQ(app::ScenarioRunner::FramesFor(0.01), 1);
    EXPECT_EQ(app::ScenarioRunner::FramesFor(30), 1800);
}

}  // namespace
}  // namespace qm::test
