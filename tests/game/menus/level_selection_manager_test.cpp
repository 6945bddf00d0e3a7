/*
 * Tests the window that lists a mode's levels, using a fixture that builds the scrolling row, its
 * buttons and the scene references by hand. Build makes the window, Open switches it on and runs
 * half a second of frames, and small helpers read the state of a button by its zero-based index.
 * The tests cover how saved progress becomes passed, next and locked buttons, how the row scrolls,
 * what happens with too few buttons, and which scene a start requests. The saved progress has to
 * be set before Open, since the row is filled from it on opening.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/core/preference_keys.h"
#include "game/menus/level_selection_manager.h"
#include "tests/game/menus/menus_fixture.h"

namespace qm::test {
namespace {

// A level window with a row of `buttons` level buttons 200 units apart in a 1000-unit scroll view.
class LevelSelectionTest : public MenusFixture {
  protected:
    // The number of buttons is independent of the number of levels a mode has, so a test can make
    // the row too short on purpose.
    void Build(int buttons) {
        modeMenu = &MakeObject("ModeMenu", canvas, false);
        window = &MakeWindow<game::LevelSelectionManager>("LevelSelectionMenu");
        engine::SceneObject& owner = window->Owner();
        engine::UiRect& view =
            MakeRect(owner, "View",
                     RectSpec{glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {}, {1000.0f, 300.0f}});
        auto& scroll = view.Owner().Attach<engine::ScrollView>();
        view.Owner().Attach<engine::RectMask>();
        engine::UiRect& content = MakeRect(view.Owner(), "Content",
                                           RectSpec{glm::vec2(0.5f),
                                                    glm::vec2(0.5f),
                                                    glm::vec2(0.5f),
                                                    {},
                                                    {200.0f * static_cast<float>(buttons), 260.0f}});
        scroll.content.Reset(&content);
        scroll.vertical = false;
        for (int i = 0; i < buttons; ++i) {
            // Places the buttons evenly about the content's centre: with 20 they run from x =
            // -1900 to 1900, with 6 from -500 to 500.
            engine::Button& b = MakeButton(
                content.Owner(), "LevelButton" + std::to_string(i + 1),
                {-100.0f * static_cast<float>(buttons) + 100.0f + 200.0f * static_cast<float>(i), 0.0f},
                {180.0f, 240.0f});
            engine::SceneObject& o = b.Owner();
            // A known starting scale of 1, against which the 1.1 of a picked button can be
            // checked.
            o.GetTransform().SetLocalScale(glm::vec3(1.0f));
            auto& level = o.Attach<game::LevelButton>();
            level.Button.Reset(&b);
            level._levelNumText.Reset(&MakeRect(o, "LevelNumText").Owner().Attach<engine::Text>());
            level._levelStatusText.Reset(&MakeRect(o, "LevelStatusText").Owner().Attach<engine::Text>());
            level._lockedImage.Reset(&MakeObject("Padlock", &o));
            level._trafficSignImage.Reset(&MakeObject("TrafficSign", &o, false));
            // The two sprite names merely have to differ; the tests compare a button's image with
            // them to see its state.
            level._lockedSprite = "locked";
            level._unlockedSprite = "open";
            for (int k = 0; k < 3; ++k) {
                level._stars.emplace_back(&MakeObject("Star" + std::to_string(k), &o));
            }
            window->_levelButtons.emplace_back(&level);
        }
        // Begins as a child of the window and is moved under the selected button, so its parent
        // tells which level is selected.
        highlight = &MakeObject("Highlight", &owner);
        window->_dataController.Reset(data);
        window->_parkingDayScene.Reset(Scene("ParkingDay"));
        window->_parkingNightScene.Reset(Scene("ParkingNight"));
        window->_signLearningDayScene.Reset(Scene("SignLearningDay"));
        window->_signLearningNightScene.Reset(Scene("SignLearningNight"));
        window->_modeSelectionManager.Reset(modeMenu);
        window->_selectedImageObject.Reset(highlight);
        window->scrollView.Reset(&scroll);
        window->contentPanel.Reset(&content);
        window->_loadSceneChannel.Reset(load);
    }
    void Open() {
        window->Owner().SetActive(true);
        Frames(30);
    }
    game::LevelButton& Level(int index) { return *window->_levelButtons[static_cast<size_t>(index)]; }
    std::string Status(int index) { return Level(index)._levelStatusText->text; }
    // Counts the stars switched on, which is three for a passed level and none for the others.
    int Stars(int index) {
        int n = 0;
        for (const auto& s : Level(index)._stars) {
            n += s->ActiveFlag() ? 1 : 0;
        }
        return n;
    }

    game::LevelSelectionManager* window = nullptr;
    engine::SceneObject* modeMenu = nullptr;
    engine::SceneObject* highlight = nullptr;
};

TEST_F(LevelSelectionTest, TheRowShowsPassedNextAndLockedLevelsFromTheSavedProgress) {
    struct Case {
        const char* name;
        game::GameModes mode;
        int stored;  // -1: nothing stored
        // Zero-based index of the level offered next. With 3 passed, buttons 0 to 2 read
        // "Unlocked", 3 reads "Play" and the rest "Locked".
        int play;
        int shown;
    };
    // Stored numbers outside the range are pulled back to it: 40 gives the last level, index 19,
    // and -5 gives index 0. The -5 also differs from the -1 used here for "nothing stored".
    const Case cases[] = {
        {"parking, nothing saved", game::GameModes::Parking, -1, 0, 20},
        {"parking, three passed", game::GameModes::Parking, 3, 3, 20},
        {"parking, past the last level", game::GameModes::Parking, 40, 19, 20},
        {"parking, negative", game::GameModes::Parking, -5, 0, 20},
        {"sign learning, one passed", game::GameModes::SignLearning, 1, 1, 5},
    };
    Build(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is closed before the mode and progress change, so that Open is a real
        // reopening and fills the row afresh.
        window->Owner().SetActive(false);
        data->SelectedGameMode = c.mode;
        const std::string key = game::PreferenceKeys::UnlockedLevelsKey(c.mode);
        // Removes what an earlier case stored for the same mode; otherwise a case with nothing
        // stored would read old progress.
        E().Prefs().DeleteKey(key);
        if (c.stored != -1) {
            E().Prefs().SetInt(key, c.stored);
        }
        Open();
        const bool signs = c.mode == game::GameModes::SignLearning;
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE("button " + std::to_string(i));
            game::LevelButton& b = Level(i);
            // Sign learning has 5 levels, so buttons 5 to 19 must be hidden there, even though an
            // earlier parking case had shown them.
            ASSERT_EQ(b.Owner().ActiveFlag(), i < c.shown);
            if (i >= c.shown) {
                continue;
            }
            EXPECT_EQ(b._levelNumText->text, std::to_string(i + 1));
            EXPECT_EQ(Status(i), i < c.play ? "Unlocked" : i == c.play ? "Play" : "Locked");
            EXPECT_EQ(Stars(i), i < c.play ? 3 : 0);
            // Passed levels and the next one can be pressed, and they share the open sprite.
            EXPECT_EQ(b.Button->interactable, i <= c.play);
            EXPECT_EQ(b.Button->Owner().Find<engine::Image>()->sprite, i <= c.play ? "open" : "locked");
            EXPECT_EQ(b._trafficSignImage->ActiveFlag(), signs);
            // Padlock and number swap places in parking: a locked level shows the padlock, an open
            // one its number. Sign learning shows a traffic sign, so the two are not checked
            // there.
            if (!signs) {
                EXPECT_EQ(b._lockedImage->ActiveFlag(), i > c.play);
                EXPECT_EQ(b._levelNumText->Owner().ActiveFlag(), i <= c.play);
            }
        }
        // Opening also selects the next level, in the shared data as well as by the highlight.
        EXPECT_EQ(data->CurrentLevel, c.play);
        EXPECT_EQ(highlight->Parent(), &Level(c.play).Owner());
    }
    EXPECT_EQ(Log().Count("", engine::LogLevel::Error), 0u);
}

TEST_F(LevelSelectionTest, TheNextLevelIsScrolledToTheMiddleAndAnUnlockedOneCanBePicked) {
    Build(20);
    // Button 10 sits at x = 100 in a row 4000 wide seen through a view of 1000. It is far enough
    // from both ends for the row to bring it exactly to the middle.
    E().Prefs().SetInt("Parking_UnlockedLevels", 10);
    Open();
    const engine::UiRect& target = *Level(10).Owner().Find<engine::UiRect>();
    const engine::UiRect& view = *window->scrollView->Owner().Find<engine::UiRect>();
    // Compared in world space, because the button and the view have different parents.
    EXPECT_NEAR(target.WorldCenter().x, view.WorldCenter().x, 1.0f);

    // Level 4 is already passed. After 12 frames, 0.2 s, it must have grown while the previously
    // selected button has shrunk back.
    window->SelectLevel(4);
    Frames(12);
    EXPECT_EQ(data->CurrentLevel, 4);
    EXPECT_EQ(highlight->Parent(), &Level(4).Owner());
    EXPECT_NEAR(Level(4).Owner().GetTransform().LocalScale().x, 1.1f, 1e-4f);
    EXPECT_NEAR(Level(10).Owner().GetTransform().LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(LevelSelectionTest, ARowShorterThanTheLevelCountIsReportedAndShowsWhatItHas) {
    // Eight levels are passed but just six buttons exist, so the next level has no button of its
    // own. All six must then read "Unlocked", with the shortage logged once.
    Build(6);
    E().Prefs().SetInt("Parking_UnlockedLevels", 8);
    Open();
    EXPECT_EQ(Log().Count("6 level buttons for the 20 levels of Parking", engine::LogLevel::Error), 1u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(Level(i).Owner().ActiveFlag());
        EXPECT_EQ(Status(i), "Unlocked");
    }
    // Selection must still work on the short row, even though the opening had no button to put the
    // highlight on.
    window->SelectLevel(3);
    Frames(12);
    EXPECT_EQ(data->CurrentLevel, 3);
}

TEST_F(LevelSelectionTest, StartLoadsTheModesSceneForTheTimeOfDay) {
    struct Case {
        game::GameModes mode;
        game::WeatherModes weather;
        const char* scene;
    };
    const Case cases[] = {
        {game::GameModes::Parking, game::WeatherModes::Day, "ParkingDay"},
        {game::GameModes::Parking, game::WeatherModes::Rain, "ParkingDay"},
        {game::GameModes::Parking, game::WeatherModes::Night, "ParkingNight"},
        {game::GameModes::SignLearning, game::WeatherModes::Snow, "SignLearningDay"},
        {game::GameModes::SignLearning, game::WeatherModes::Night, "SignLearningNight"},
    };
    Build(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        data->SelectedGameMode = c.mode;
        data->SelectedWeatherMode = c.weather;
        // Called without Open, so the result depends on the mode and weather set above and not on
        // the row. Only Night leads to the night scene.
        window->StartGame();
        EXPECT_EQ(requested, c.scene);
        EXPECT_TRUE(requestFlags);
    }
    // Counts requests instead of comparing the scene name, which would still hold the last case's
    // value. Free mode has no level scene, so nothing may be requested.
    const int before = loads;
    data->SelectedGameMode = game::GameModes::FreeMode;
    window->StartGame();
    EXPECT_EQ(loads, before);
}

}  // namespace
}  // namespace qm::test
