/*
 * Drives a real GameManager through whole visits to a level and checks what each visit leaves
 * behind. A typical test writes the mode, level and weather into the shared data asset, builds the
 * manager, lets one frame run its start, then calls its public operations and steps frames.
 * Results are read from outside the manager: window flags, coins, preferences, analytics records,
 * and the scene name caught on the load channel. The order matters, because the selections have to
 * be in place before the frame in which the manager starts. Tables of cases cover unlocking, the
 * running scene and lists that are too short.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "tests/game/gameplay/gameplay_fixture.h"

namespace qm::test {
namespace {

using game::GameManager;
using game::GameModes;
using game::WeatherModes;

constexpr int kFramesOfResultDelay = 90;  // 1.5 s at 60 frames a second

class GameManagerTest : public GameplayFixture {
  protected:
    // Writes the selections before BuildManager, since the single frame that follows runs the
    // manager's start, which reads them. The twenty levels have indices 0 to 19, so level 19 is
    // the last one. The helper returns void because ASSERT_TRUE can only be used in a void
    // function.
    void StartLevel(GameModes mode, int level, WeatherModes weather = WeatherModes::Day) {
        data->SelectedGameMode = mode;
        data->CurrentLevel = level;
        data->SelectedWeatherMode = weather;
        BuildManager(20);
        Frames(1);
        ASSERT_TRUE(manager->HasStarted());
    }
};

// Each mode owns a pair of entries, day first, and only Night picks the second: SignLearning
// begins at 2, so Snow gives 2 and Night gives 3. Rain and Snow share the day entry. The fixture
// fills _gameplayScenes in this same order.
TEST(GameManagerRules, SceneEntryFollowsModeAndNight) {
    struct Case {
        GameModes mode;
        WeatherModes weather;
        int entry;
    };
    for (const Case& c :
         {Case{GameModes::Parking, WeatherModes::Day, 0}, Case{GameModes::Parking, WeatherModes::Night, 1},
          Case{GameModes::SignLearning, WeatherModes::Snow, 2},
          Case{GameModes::SignLearning, WeatherModes::Night, 3},
          Case{GameModes::FreeMode, WeatherModes::Rain, 4},
          Case{GameModes::FreeMode, WeatherModes::Night, 5}}) {
        EXPECT_EQ(GameManager::SceneEntryIndex(c.mode, c.weather), c.entry);
    }
}

TEST(GameManagerRules, LevelAboveTheCountStartsLevelZero) {
    EXPECT_EQ(GameManager::LevelIndexToActivate(3, 20), 3);
    // The result can therefore be one past the end of a list of 20 objects; the short-list tests
    // further down cover what the start does with such an index.
    EXPECT_EQ(GameManager::LevelIndexToActivate(20, 20), 20);  // equal is not above
    EXPECT_EQ(GameManager::LevelIndexToActivate(21, 20), 0);
}

TEST_F(GameManagerTest, StartActivatesTheLevelSpawnsTheCarAndReportsTheStart) {
    StartLevel(GameModes::Parking, 2, WeatherModes::Night);
    EXPECT_FALSE(manager->_levels.at(0)->ActiveFlag());
    EXPECT_TRUE(manager->_levels.at(2)->ActiveFlag());
    ASSERT_TRUE(manager->_currentCar);
    // The fixture puts the spawn point of level i at x = 100 * i, so level 2 expects 200.
    EXPECT_NEAR(Car().GetTransform().Position().x, 200.0f, 1e-3f);
    // The scene that runs here is the fixture's default, which is not one of the six entries, so
    // the name follows from the selected mode and weather.
    EXPECT_EQ(manager->_thisScene->sceneName, "ParkingNight");
    // This is the mode's count from the data asset, not the number of level objects: the next test
    // gets 2 although twenty objects are built.
    EXPECT_EQ(manager->_totalLevels, 20);
    EXPECT_TRUE(resetButton->Owner().ActiveFlag());
    EXPECT_EQ(Records(), std::vector<std::string>{"Level Start: Parking = 2"});
}

TEST_F(GameManagerTest, TooHighALevelStartsLevelZeroAndOnlyParkingShowsTheResetButton) {
    // Has to be set before the start. Level 3 is above 2 and falls to level 0, while level 2 would
    // have counted as equal and been kept.
    data->TotalSignsLevels = 2;
    StartLevel(GameModes::SignLearning, 3, WeatherModes::Rain);
    EXPECT_TRUE(manager->_levels.at(0)->ActiveFlag());
    EXPECT_EQ(manager->_totalLevels, 2);
    EXPECT_FALSE(resetButton->Owner().ActiveFlag());
    EXPECT_EQ(manager->_thisScene->sceneName, "SignLearningDay");
}

// The analytics record is written at the call itself, while the window, the ad panel, the coins
// and the unlock all wait for the delay to end.
TEST_F(GameManagerTest, CompletionWaitsOneAndAHalfSecondsThenPaysAndUnlocks) {
    StartLevel(GameModes::Parking, 3);
    const int coins = game::CoinsManager::TotalCoins();
    manager->LevelComplete();
    EXPECT_EQ(Records(),
              (std::vector<std::string>{"Level Start: Parking = 3", "Level Complete: Parking = 3"}));
    // After 89 frames nothing may have happened yet, and the 90th must bring everything, so the
    // pair of checks pins the delay to one frame.
    Frames(kFramesOfResultDelay - 1);
    EXPECT_FALSE(complete->ActiveFlag());
    EXPECT_EQ(game::CoinsManager::TotalCoins(), coins);
    Frames(1);
    EXPECT_TRUE(complete->ActiveFlag());
    EXPECT_TRUE(adPanel->ActiveFlag());
    EXPECT_EQ(game::CoinsManager::TotalCoins(), coins + 150);
    // The stored value is the index of the next level: completing 3 stores 4, and the current
    // level moves on to 4 as well.
    EXPECT_EQ(E().Prefs().GetInt("Parking_UnlockedLevels"), 4);
    EXPECT_EQ(data->CurrentLevel, 4);
}

struct UnlockCase {
    int level;
    int stored;  // -1: key absent
    // Uses -1 for an absent key too, so the last level can state that nothing was written.
    int expectStored;
    // Moves independently of the stored value: with 10 stored, completing level 3 still advances
    // the current level to 4. After level 19 there is no level 20 to go to, so it stays 19.
    int expectCurrent;
};

class GameManagerUnlockTest : public GameManagerTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(GameManagerUnlockTest, CompletionStoresTheNextLevelOnlyWhenItIsNew) {
    const UnlockCase c = GetParam();
    // The key is written only for a case that wants one, so that -1 really tests a player without
    // a stored unlock.
    if (c.stored >= 0) {
        E().Prefs().SetInt("Parking_UnlockedLevels", c.stored);
    }
    StartLevel(GameModes::Parking, c.level);
    manager->LevelComplete();
    Frames(kFramesOfResultDelay);
    // An absent key is mapped to -1 here, which keeps it apart from a key that was written with
    // some default.
    EXPECT_EQ(
        E().Prefs().HasKey("Parking_UnlockedLevels") ? E().Prefs().GetInt("Parking_UnlockedLevels") : -1,
        c.expectStored);
    EXPECT_EQ(data->CurrentLevel, c.expectCurrent);
    // The reward is the same in all three cases: a replay or the last level still pays 150, even
    // though it unlocks nothing.
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 150);
}

// Level 3 with no key stores 4; with 10 stored nothing changes; the last level stores nothing.
INSTANTIATE_TEST_SUITE_P(Table, GameManagerUnlockTest,
                         ::testing::Values(UnlockCase{3, -1, 4, 4}, UnlockCase{3, 10, 10, 4},
                                           UnlockCase{19, -1, -1, 19}));

TEST_F(GameManagerTest, FailurePaysNothingAndUnlocksNothing) {
    StartLevel(GameModes::SignLearning, 1);
    manager->LevelFailed();
    EXPECT_EQ(Records(),
              (std::vector<std::string>{"Level Start: SignLearning = 1", "Level Fail: SignLearning = 1"}));
    Frames(kFramesOfResultDelay);
    EXPECT_TRUE(failed->ActiveFlag());
    EXPECT_TRUE(adPanel->ActiveFlag());
    EXPECT_FALSE(complete->ActiveFlag());
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 0);
    // Asks for the key itself, because reading a value could not tell "never stored" from a stored
    // default.
    EXPECT_FALSE(E().Prefs().HasKey("SignLearning_UnlockedLevels"));
    EXPECT_EQ(data->CurrentLevel, 1);
}

// The first result closes the visit. A second completion that counted would show as 300 coins and
// level 2, and a failure that counted would open the failed window and add a record.
TEST_F(GameManagerTest, OnlyTheFirstResultOfAVisitCounts) {
    StartLevel(GameModes::Parking, 0);
    manager->LevelComplete();
    manager->LevelComplete();
    manager->LevelFailed();
    // Twice the delay, so a second result queued behind the first would have had time to appear.
    Frames(kFramesOfResultDelay * 2);
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 150);
    EXPECT_EQ(data->CurrentLevel, 1);
    EXPECT_FALSE(failed->ActiveFlag());
    EXPECT_EQ(Records(),
              (std::vector<std::string>{"Level Start: Parking = 0", "Level Complete: Parking = 0"}));
}

// The delay runs on scaled time, so the 600 paused frames add nothing to it. 30 frames pass before
// the pause and 61 after it, 91 in all, one more than the 90 needed.
TEST_F(GameManagerTest, PauseMutesAndFreezesTheResultWaitUntilResume) {
    StartLevel(GameModes::Parking, 0);
    manager->LevelComplete();
    Frames(30);
    manager->Pause();
    EXPECT_EQ(E().GetTime().TimeScale(), 0.0f);
    // The mixer works in decibels: -80 is the muted level and 0 the normal one.
    EXPECT_EQ(VehicleVolume(), -80.0f);
    EXPECT_TRUE(pause->ActiveFlag());
    Frames(600);
    EXPECT_FALSE(complete->ActiveFlag());
    manager->Resume();
    EXPECT_EQ(E().GetTime().TimeScale(), 1.0f);
    EXPECT_EQ(VehicleVolume(), 0.0f);
    EXPECT_FALSE(pause->ActiveFlag());
    Frames(61);
    EXPECT_TRUE(complete->ActiveFlag());
}

TEST_F(GameManagerTest, WindowButtonsLoadScenesAndLeavingThePauseUnmutes) {
    StartLevel(GameModes::FreeMode, 0, WeatherModes::Night);
    struct Case {
        const char* button;
        const char* scene;
        float timeScaleAfter;
    };
    // Restart and Home leave the pause, so time runs again and the vehicles are audible. Continue
    // is expected to leave the time scale as the pause set it, at 0, and its volume is not
    // checked.
    const Case cases[] = {
        {"Restart", "FreeModeNight", 1.0f}, {"Home", "MainMenu", 1.0f}, {"Continue", "FreeModeNight", 0.0f}};
    for (const Case& c : cases) {
        manager->Pause();
        // Emptied for each button, so a name left over from the previous one cannot satisfy the
        // check.
        requested.clear();
        const std::string button = c.button;
        if (button == "Restart") {
            manager->Restart();
        } else if (button == "Home") {
            manager->Home();
        } else {
            manager->Continue();
        }
        EXPECT_EQ(requested, c.scene);
        EXPECT_EQ(E().GetTime().TimeScale(), c.timeScaleAfter);
        if (button != "Continue") {
            EXPECT_EQ(VehicleVolume(), 0.0f) << c.scene;
        }
        // Returns to the running state before the next round pauses again; after Continue the time
        // scale would otherwise still be 0.
        manager->Resume();
    }
}

TEST_F(GameManagerTest, ResetVehiclePutsTheCarBackOnTheSpawnPoint) {
    StartLevel(GameModes::Parking, 1);
    PlaceCar({5.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 10.0f});
    Frames(2);
    manager->ResetVehicle();
    Frames(1);
    // Level 1 has its spawn point at x = 100.
    EXPECT_NEAR(Car().GetTransform().Position().x, 100.0f, 1e-3f);
    // The tight tolerance covers the speed too: a car still doing 10 m/s would cover about 0.17 m
    // in a sixtieth of a second.
    EXPECT_NEAR(Car().GetTransform().Position().z, 0.0f, 1e-3f);
    EXPECT_TRUE(Car().ActiveFlag());
}

// Free roam runs by day whatever weather was chosen before; the buttons reload the scene that runs.
struct RunningSceneCase {
    const char* scene;
    GameModes mode;
    WeatherModes weather;
};

class GameManagerRunningSceneTest : public GameManagerTest,
                                    public ::testing::WithParamInterface<RunningSceneCase> {
  protected:
    // Set in the constructor because SetUp writes the build list and the scene file from this name
    // and then boots into that scene; a change in the test body would come too late.
    GameManagerRunningSceneTest() { sceneName = GetParam().scene; }
};

// The running scene wins over the selection. FreeMode with Night would select FreeModeNight, but
// when FreeModeDay is the scene that runs, both buttons ask for FreeModeDay.
TEST_P(GameManagerRunningSceneTest, RestartAndContinueReloadTheSceneThatRuns) {
    const RunningSceneCase& c = GetParam();
    StartLevel(c.mode, 0, c.weather);
    EXPECT_EQ(manager->_thisScene->sceneName, c.scene);
    manager->Restart();
    EXPECT_EQ(requested, c.scene);
    // Both buttons request the same name, so without this the second check would pass on Restart's
    // request.
    requested.clear();
    manager->Continue();
    EXPECT_EQ(requested, c.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameManagerRunningSceneTest,
    ::testing::Values(RunningSceneCase{"FreeModeDay", GameModes::FreeMode, WeatherModes::Night},
                      RunningSceneCase{"FreeModeDay", GameModes::FreeMode, WeatherModes::Day},
                      RunningSceneCase{"ParkingNight", GameModes::Parking, WeatherModes::Night},
                      RunningSceneCase{"SignLearningDay", GameModes::SignLearning, WeatherModes::Snow}));

// An authored list shorter than the selections need: an error names it and entry 0 is used; the
// start goes on to the end.
struct ShortListCase {
    const char* name;
    GameModes mode;
    int authoredLevels;
    int currentLevel;
    int selectedCar;
    int expectActiveLevel;
    const char* expectError;  // null: none
};

class GameManagerShortListTest : public GameManagerTest,
                                 public ::testing::WithParamInterface<ShortListCase> {};

// Sets the selections itself instead of calling StartLevel, which fixes the number of level
// objects at twenty.
TEST_P(GameManagerShortListTest, AnIndexPastTheListFallsBackToTheFirstEntry) {
    const ShortListCase& c = GetParam();
    data->SelectedGameMode = c.mode;
    data->CurrentLevel = c.currentLevel;
    data->SelectedCarIndex = c.selectedCar;
    BuildManager(c.authoredLevels);
    Frames(1);

    for (int i = 0; i < c.authoredLevels; ++i) {
        // Checks every level object, so exactly one may be active: the fallback must not leave a
        // second one switched on.
        EXPECT_EQ(manager->_levels.at(static_cast<size_t>(i))->ActiveFlag(), i == c.expectActiveLevel) << i;
    }
    ASSERT_TRUE(manager->_currentCar);
    EXPECT_EQ(Car().Name(), "Car");
    EXPECT_EQ(Reports("Level Start"), 1) << "the start hook ran to its end";
    const size_t errors = Log().Count("", engine::LogLevel::Error);
    if (c.expectError) {
        EXPECT_EQ(errors, 1u);
        EXPECT_TRUE(Log().Contains(c.expectError)) << c.expectError;
    } else {
        EXPECT_EQ(errors, 0u);
    }
}

// The levels' and the cars' lists fall back separately. The fixture supplies one car template, so
// car 4 falls back to entry 0 while level 1 of three still starts as selected.
INSTANTIATE_TEST_SUITE_P(
    Table, GameManagerShortListTest,
    ::testing::Values(
        // Equal to the count is not above it: with five sign levels, level 5 needs a sixth object.
        ShortListCase{"EqualToTheCountWithTheEntry", GameModes::SignLearning, 6, 5, 0, 5, nullptr},
        ShortListCase{"EqualToTheCountWithoutIt", GameModes::SignLearning, 5, 5, 0, 0,
                      "GameManager: _levels has no entry 5 (it holds 5); using entry 0"},
        ShortListCase{"LevelsShorterThanTheMode", GameModes::Parking, 3, 7, 0, 0,
                      "GameManager: _levels has no entry 7 (it holds 3); using entry 0"},
        ShortListCase{"CarPastTheTemplates", GameModes::Parking, 3, 1, 4, 1,
                      "GameManager: _carTemplates has no entry 4 (it holds 1); using entry 0"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace qm::test
