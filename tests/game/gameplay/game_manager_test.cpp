#include <string>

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
    void StartLevel(GameModes mode, int level, WeatherModes weather = WeatherModes::Day) {
        data->SelectedGameMode = mode;
        data->CurrentLevel = level;
        data->SelectedWeatherMode = weather;
        BuildManager(20);
        Frames(1);
        ASSERT_TRUE(manager->HasStarted());
    }
};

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
    EXPECT_EQ(GameManager::LevelIndexToActivate(20, 20), 20);  // equal is not above
    EXPECT_EQ(GameManager::LevelIndexToActivate(21, 20), 0);
}

TEST_F(GameManagerTest, StartActivatesTheLevelSpawnsTheCarAndReportsTheStart) {
    StartLevel(GameModes::Parking, 2, WeatherModes::Night);
    EXPECT_FALSE(manager->_levels.at(0)->ActiveFlag());
    EXPECT_TRUE(manager->_levels.at(2)->ActiveFlag());
    ASSERT_TRUE(manager->_currentCar);
    EXPECT_NEAR(Car().GetTransform().Position().x, 200.0f, 1e-3f);
    EXPECT_EQ(manager->_thisScene->sceneName, "ParkingNight");
    EXPECT_EQ(manager->_totalLevels, 20);
    EXPECT_TRUE(resetButton->Owner().ActiveFlag());
    EXPECT_TRUE(Log().Contains("Level Start: Parking = 2"));
}

TEST_F(GameManagerTest, TooHighALevelStartsLevelZeroAndOnlyParkingShowsTheResetButton) {
    data->TotalSignsLevels = 2;
    StartLevel(GameModes::SignLearning, 3, WeatherModes::Rain);
    EXPECT_TRUE(manager->_levels.at(0)->ActiveFlag());
    EXPECT_EQ(manager->_totalLevels, 2);
    EXPECT_FALSE(resetButton->Owner().ActiveFlag());
    EXPECT_EQ(manager->_thisScene->sceneName, "SignLearningDay");
}

TEST_F(GameManagerTest, CompletionWaitsOneAndAHalfSecondsThenPaysAndUnlocks) {
    StartLevel(GameModes::Parking, 3);
    const int coins = game::CoinsManager::TotalCoins();
    manager->LevelComplete();
    EXPECT_TRUE(Log().Contains("Level Complete: Parking = 3"));
    Frames(kFramesOfResultDelay - 1);
    EXPECT_FALSE(complete->ActiveFlag());
    EXPECT_EQ(game::CoinsManager::TotalCoins(), coins);
    Frames(1);
    EXPECT_TRUE(complete->ActiveFlag());
    EXPECT_TRUE(adPanel->ActiveFlag());
    EXPECT_EQ(game::CoinsManager::TotalCoins(), coins + 150);
    EXPECT_EQ(E().Prefs().GetInt("Parking_UnlockedLevels"), 4);
    EXPECT_EQ(data->CurrentLevel, 4);
}

struct UnlockCase {
    int level;
    int stored;  // -1: key absent
    int expectStored;
    int expectCurrent;
};

class GameManagerUnlockTest : public GameManagerTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(GameManagerUnlockTest, CompletionStoresTheNextLevelOnlyWhenItIsNew) {
    const UnlockCase c = GetParam();
    if (c.stored >= 0) {
        E().Prefs().SetInt("Parking_UnlockedLevels", c.stored);
    }
    StartLevel(GameModes::Parking, c.level);
    manager->LevelComplete();
    Frames(kFramesOfResultDelay);
    EXPECT_EQ(
        E().Prefs().HasKey("Parking_UnlockedLevels") ? E().Prefs().GetInt("Parking_UnlockedLevels") : -1,
        c.expectStored);
    EXPECT_EQ(data->CurrentLevel, c.expectCurrent);
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 150);
}

// Level 3 with no key stores 4; with 10 stored nothing changes; the last level stores nothing.
INSTANTIATE_TEST_SUITE_P(Table, GameManagerUnlockTest,
                         ::testing::Values(UnlockCase{3, -1, 4, 4}, UnlockCase{3, 10, 10, 4},
                                           UnlockCase{19, -1, -1, 19}));

TEST_F(GameManagerTest, FailurePaysNothingAndUnlocksNothing) {
    StartLevel(GameModes::SignLearning, 1);
    manager->LevelFailed();
    EXPECT_TRUE(Log().Contains("Level Fail: SignLearning = 1"));
    Frames(kFramesOfResultDelay);
    EXPECT_TRUE(failed->ActiveFlag());
    EXPECT_TRUE(adPanel->ActiveFlag());
    EXPECT_FALSE(complete->ActiveFlag());
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 0);
    EXPECT_FALSE(E().Prefs().HasKey("SignLearning_UnlockedLevels"));
    EXPECT_EQ(data->CurrentLevel, 1);
}

TEST_F(GameManagerTest, OnlyTheFirstResultOfAVisitCounts) {
    StartLevel(GameModes::Parking, 0);
    manager->LevelComplete();
    manager->LevelComplete();
    manager->LevelFailed();
    Frames(kFramesOfResultDelay * 2);
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 150);
    EXPECT_EQ(data->CurrentLevel, 1);
    EXPECT_FALSE(failed->ActiveFlag());
    EXPECT_EQ(Log().Count("Level Complete: Parking"), 1);
    EXPECT_EQ(Log().Count("Level Fail"), 0);
}

TEST_F(GameManagerTest, PauseMutesAndFreezesTheResultWaitUntilResume) {
    StartLevel(GameModes::Parking, 0);
    manager->LevelComplete();
    Frames(30);
    manager->Pause();
    EXPECT_EQ(E().GetTime().TimeScale(), 0.0f);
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
    const Case cases[] = {
        {"Restart", "FreeModeNight", 1.0f}, {"Home", "MainMenu", 1.0f}, {"Continue", "FreeModeNight", 0.0f}};
    for (const Case& c : cases) {
        manager->Pause();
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
        manager->Resume();
    }
}

TEST_F(GameManagerTest, ResetVehiclePutsTheCarBackOnTheSpawnPoint) {
    StartLevel(GameModes::Parking, 1);
    PlaceCar({5.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 10.0f});
    Frames(2);
    manager->ResetVehicle();
    Frames(1);
    EXPECT_NEAR(Car().GetTransform().Position().x, 100.0f, 1e-3f);
    EXPECT_NEAR(Car().GetTransform().Position().z, 0.0f, 1e-3f);
    EXPECT_TRUE(Car().ActiveFlag());
}

}  // namespace
}  // namespace qm::test
