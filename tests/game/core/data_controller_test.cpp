/*
 * Checks the game's data asset and the names under which unlock progress is stored. The asset
 * tests load the real content through Data(), which hands out one shared instance per run, so a
 * selection written to it is visible to later loads until the engine restarts. The key tests need
 * no engine.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "game/core/data_controller_so.h"
#include "game/core/preference_keys.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

class DataControllerTest : public EngineFixture {
  protected:
    DataControllerTest() { UseGameContent(); }
    game::DataControllerSO* Data() {
        return E().Assets().Load<game::DataControllerSO>("data/DataController");
    }
};

TEST_F(DataControllerTest, ShippedAssetHoldsTheLevelCounts) {
    game::DataControllerSO* data = Data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->TotalParkingLevels, 20);
    EXPECT_EQ(data->TotalSignsLevels, 5);
    EXPECT_EQ(data->LevelCountOf(game::GameModes::Parking), 20);
    EXPECT_EQ(data->LevelCountOf(game::GameModes::SignLearning), 5);
    // Free mode reports 5, the same number as the sign levels.
    EXPECT_EQ(data->LevelCountOf(game::GameModes::FreeMode), 5);
}

TEST_F(DataControllerTest, SelectionsReturnToTheAuthoredValuesAfterARestart) {
    game::DataControllerSO* data = Data();
    ASSERT_NE(data, nullptr);
    const int authoredLevel = data->CurrentLevel;
    const game::WeatherModes authoredWeather = data->SelectedWeatherMode;
    // Adding 7 gives a level that differs from the authored one whatever that is, so a change that
    // survived the restart would show.
    data->CurrentLevel = authoredLevel + 7;
    data->SelectedWeatherMode = game::WeatherModes::Night;
    EXPECT_EQ(Data(), data) << "one shared instance for the run";

    // The asset is fetched again through Data() from here on, since the pointer taken above
    // belongs to the earlier run.
    RestartEngine();
    EXPECT_EQ(Data()->CurrentLevel, authoredLevel);
    EXPECT_EQ(Data()->SelectedWeatherMode, authoredWeather);
}

// The expected keys are written out in full, so a renamed mode or suffix fails here before it
// makes stored progress unreachable.
TEST(PreferenceKeysTest, UnlockKeysJoinTheModeNameAndUnlockedLevels) {
    EXPECT_EQ(game::PreferenceKeys::UnlockedLevelsKey(game::GameModes::Parking), "Parking_UnlockedLevels");
    EXPECT_EQ(game::PreferenceKeys::UnlockedLevelsKey(game::GameModes::SignLearning),
              "SignLearning_UnlockedLevels");
    EXPECT_EQ(game::PreferenceKeys::UnlockedLevelsKey(game::GameModes::FreeMode), "FreeMode_UnlockedLevels");
}

}  // namespace
}  // namespace qm::test
