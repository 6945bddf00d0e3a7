/*
 * Tests two menu windows that offer a row of buttons, one for the game mode and one for the
 * weather. BuildMode or BuildWeather creates a window with its neighbours and event channels, and
 * the test then switches it on and runs frames until its animations finish. Results are read from
 * the shared data controller, the saved preferences, the button scales and the neighbours' active
 * flags. Frame counts matter throughout, because the first choice is made when the pop-in ends and
 * a window hand-over takes several frames.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/coins_manager.h"
#include "game/menus/mode_selection_manager.h"
#include "game/menus/weather_selection_manager.h"
#include "tests/game/menus/menus_fixture.h"

namespace qm::test {
namespace {

class ChoiceWindowsTest : public MenusFixture {
  protected:
    // A button's index in the returned list is the number the windows select and save by. Buttons
    // sit 300 apart from x = -450, so four are centred at -450, -150, 150 and 450.
    std::vector<engine::Ref<engine::Button>> MakeChoices(engine::SceneObject& window, int count) {
        engine::SceneObject& row = MakeObject("Row", &window);
        std::vector<engine::Ref<engine::Button>> buttons;
        buttons.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            buttons.emplace_back(&MakeButton(row, "Choice" + std::to_string(i),
                                             {-450.0f + 300.0f * static_cast<float>(i), 0.0f}));
        }
        return buttons;
    }
    // Leaves switching the window on to the test, so that data and coins can be set first. The two
    // neighbouring menus start inactive, which lets a later active flag prove that navigation
    // happened.
    void BuildMode() {
        carMenu = &MakeObject("CarMenu", canvas, false);
        weatherMenu = &MakeObject("WeatherMenu", canvas, false);
        background = &MakeObject("Background", canvas);
        mode = &MakeWindow<game::ModeSelectionManager>("ModeSelectionMenu");
        mode->_dataController.Reset(data);
        mode->_background.Reset(background);
        mode->_weatherSelectionMenu.Reset(weatherMenu);
        mode->_carSelectionMenu.Reset(carMenu);
        mode->_selectedImage.Reset(&MakeObject("Highlight", &mode->Owner()));
        mode->_freeCoins.Reset(&MakeObject("FreeCoins", &mode->Owner()));
        mode->_modes = MakeChoices(mode->Owner(), 3);
        mode->_showRewardedAdChannel.Reset(rewarded);
        mode->_rewardedAdCompleteChannel.Reset(complete);
    }
    void BuildWeather() {
        levelMenu = &MakeObject("LevelMenu", canvas, false);
        modeMenu = &MakeObject("ModeMenu", canvas, false);
        weather = &MakeWindow<game::WeatherSelectionManager>("WeatherSelectionMenu");
        weather->_dataController.Reset(data);
        weather->_freeRoamDayScene.Reset(Scene("FreeModeDay"));
        weather->_freeRoamNightScene.Reset(Scene("FreeModeNight"));
        weather->_levelSelectionMenu.Reset(levelMenu);
        weather->_modeSelectionMenu.Reset(modeMenu);
        weather->_selectedImage.Reset(&MakeObject("Highlight", &weather->Owner()));
        weather->_modes = MakeChoices(weather->Owner(), 4);
        weather->_loadSceneChannel.Reset(load);
    }
    // Reads x alone to stand for the button's whole scale.
    static float Scale(const engine::Ref<engine::Button>& b) {
        return b->Owner().GetTransform().LocalScale().x;
    }

    game::ModeSelectionManager* mode = nullptr;
    game::WeatherSelectionManager* weather = nullptr;
    engine::SceneObject* carMenu = nullptr;
    engine::SceneObject* weatherMenu = nullptr;
    engine::SceneObject* levelMenu = nullptr;
    engine::SceneObject* modeMenu = nullptr;
    engine::SceneObject* background = nullptr;
};

TEST_F(ChoiceWindowsTest, ModeButtonsPopInAndTheFirstOpeningChoosesParking) {
    BuildMode();
    // Starts from another mode, so that finding Parking later proves the opening chose it.
    data->SelectedGameMode = game::GameModes::FreeMode;
    mode->Owner().SetActive(true);
    Frames(1);
    // One frame in, the last button has not begun to grow and nothing has been saved yet.
    EXPECT_FLOAT_EQ(Scale(mode->_modes[2]), 0.0f);
    EXPECT_FALSE(E().Prefs().HasKey("SelectedMode"));
    // Together with the frame above this is 37 frames, about 0.617 s, just past the end of the
    // pop-in.
    Frames(36);  // the pop-in ends at 0.6 s
    EXPECT_EQ(data->SelectedGameMode, game::GameModes::Parking);
    // The fallback of -1 tells a missing key apart from a stored 0, which is the first button.
    EXPECT_EQ(E().Prefs().GetInt("SelectedMode", -1), 0);
    Frames(8);
    // The chosen button ends a tenth larger than the others, and the highlight becomes its child.
    EXPECT_NEAR(Scale(mode->_modes[0]), 1.1f, 1e-4f);
    EXPECT_FLOAT_EQ(Scale(mode->_modes[2]), 1.0f);
    EXPECT_EQ(mode->_selectedImage->Parent(), &mode->_modes[0]->Owner());
}

TEST_F(ChoiceWindowsTest, APressWhileTheHighlightMovesIsDroppedAndAReopeningKeepsTheChoice) {
    BuildMode();
    mode->Owner().SetActive(true);
    Frames(45);
    mode->_modes[2]->Click();
    // Clicked with no frame after the previous click, so the highlight is still on its way to
    // button 2. The choice and the saved number must both stay with button 2.
    mode->_modes[1]->Click();
    Frames(10);
    EXPECT_EQ(data->SelectedGameMode, game::GameModes::FreeMode);
    EXPECT_EQ(E().Prefs().GetInt("SelectedMode", -1), 2);

    mode->Owner().SetActive(false);
    // Switching off and on again replays the opening. With a saved choice present, it must return
    // to button 2 and not fall back to the first.
    mode->Owner().SetActive(true);
    Frames(45);
    EXPECT_EQ(data->SelectedGameMode, game::GameModes::FreeMode);
    EXPECT_NEAR(Scale(mode->_modes[2]), 1.1f, 1e-4f);
    EXPECT_FLOAT_EQ(Scale(mode->_modes[0]), 1.0f);
}

TEST_F(ChoiceWindowsTest, FreeCoinsPayOnlyWhileTheModeWindowIsOpen) {
    BuildMode();
    game::CoinsManager::SetTotalCoins(40);
    mode->Owner().SetActive(true);
    // Asking for the ad pays nothing; the 100 coins come with the completion event, taking 40 to
    // 140.
    mode->ShowRewardedAd();
    EXPECT_EQ(rewardedRequests, 1);
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 40);
    complete->RaiseEvent();
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 140);
    mode->Owner().SetActive(false);
    // The same event after the window is closed must leave the total alone, or an ad watched
    // elsewhere would pay here too.
    complete->RaiseEvent();
    EXPECT_EQ(game::CoinsManager::TotalCoins(), 140);
}

TEST_F(ChoiceWindowsTest, ModeNavigationMovesTheSharedBackground) {
    BuildMode();
    mode->Owner().SetActive(true);
    Frames(45);
    mode->GoToWeatherSelectionMenu();
    // The background changes parent at once, before any frame of the hand-over runs. Going on puts
    // it under the canvas, going back puts it under this window, and both times it must be the
    // first child.
    EXPECT_EQ(background->Parent(), canvas);
    EXPECT_EQ(background->IndexInParent(), 0);
    Frames(40);
    EXPECT_TRUE(weatherMenu->ActiveFlag());
    EXPECT_FALSE(mode->Owner().ActiveFlag());

    mode->Owner().SetActive(true);
    Frames(45);
    mode->GoBack();
    EXPECT_EQ(background->Parent(), &mode->Owner());
    EXPECT_EQ(background->IndexInParent(), 0);
    Frames(40);
    EXPECT_TRUE(carMenu->ActiveFlag());
}

TEST_F(ChoiceWindowsTest, WeatherFirstOpeningChoosesRainAndGoingOnDependsOnTheMode) {
    struct Case {
        game::GameModes mode;
        game::WeatherModes weather;
        const char* scene;  // null: the level window opens
    };
    // In free mode just Night picks the night scene; rain, snow and day share the day scene. The
    // other two modes go on to the level window whatever the weather.
    const Case cases[] = {
        {game::GameModes::FreeMode, game::WeatherModes::Night, "FreeModeNight"},
        {game::GameModes::FreeMode, game::WeatherModes::Rain, "FreeModeDay"},
        {game::GameModes::FreeMode, game::WeatherModes::Snow, "FreeModeDay"},
        {game::GameModes::FreeMode, game::WeatherModes::Day, "FreeModeDay"},
        {game::GameModes::Parking, game::WeatherModes::Night, nullptr},
        {game::GameModes::SignLearning, game::WeatherModes::Day, nullptr},
    };
    BuildWeather();
    // Preset to something other than Rain, so the check below cannot pass by leftover data.
    data->SelectedWeatherMode = game::WeatherModes::Night;
    weather->Owner().SetActive(true);
    Frames(25);  // the pop-in of four buttons ends at 0.4 s
    EXPECT_EQ(data->SelectedWeatherMode, game::WeatherModes::Rain);
    EXPECT_EQ(E().Prefs().GetInt("SelectedWeather", -1), 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene ? c.scene : "level window");
        // Cases that lead to the level window close this one, so it is switched on again each
        // time.
        weather->Owner().SetActive(true);
        levelMenu->SetActive(false);
        requested.clear();
        // Set after the window is switched on and with no frame before the call below, so the
        // window works from the case's values.
        data->SelectedGameMode = c.mode;
        data->SelectedWeatherMode = c.weather;
        weather->GoToLevelSelectionMenu();
        Frames(40);
        if (c.scene) {
            EXPECT_EQ(requested, c.scene);
            EXPECT_TRUE(requestFlags);
            // When a scene is requested the window stays open, and no level window appears behind
            // it.
            EXPECT_TRUE(weather->Owner().ActiveFlag());
            EXPECT_FALSE(levelMenu->ActiveFlag());
        } else {
            EXPECT_TRUE(requested.empty());
            EXPECT_TRUE(levelMenu->ActiveFlag());
            EXPECT_FALSE(weather->Owner().ActiveFlag());
        }
    }
}

TEST_F(ChoiceWindowsTest, AChoiceOutsideTheAuthoredButtonsIsReportedAndChangesNothing) {
    BuildWeather();
    weather->Owner().SetActive(true);
    Frames(30);
    // Four buttons exist, so 7 is out of range: one error is logged and the Rain chosen by the
    // opening stays.
    weather->SelectWeatherMode(7);
    Frames(10);
    EXPECT_EQ(Log().Count("_modes has no entry 7", engine::LogLevel::Error), 1u);
    EXPECT_EQ(data->SelectedWeatherMode, game::WeatherModes::Rain);
    // A valid choice straight after must still work, which shows the bad one did not leave the
    // window stuck.
    weather->SelectWeatherMode(3);
    Frames(10);
    EXPECT_EQ(data->SelectedWeatherMode, game::WeatherModes::Night);
}

}  // namespace
}  // namespace qm::test
