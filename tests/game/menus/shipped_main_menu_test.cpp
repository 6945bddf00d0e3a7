/*
 * Boots the game's own content and walks through the main menu with key taps, pad events and
 * navigation events. SetUp waits until the menu scene is loaded and the loader is idle, then lets
 * another 60 frames pass before it adds the scripted input. Each test acts, runs some frames, and
 * checks which windows are live or which button has the focus.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/boot/scene_loader.h"
#include "game/register_types.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// The shipped main-menu scene, driven from the keyboard alone.
class ShippedMainMenuTest : public EngineFixture {
  protected:
    ShippedMainMenuTest() { UseGameContent(); }
    void SetUp() override {
        game::RegisterTypes();
        EngineFixture::SetUp();
        // Both preferences are stored before Boot, so the start-up code already finds them.
        E().Prefs().SetInt("PrivacyPolicyConsent", 1);
        E().Prefs().SetInt("Profile", 1);
        ASSERT_TRUE(E().Boot());
        ASSERT_TRUE(FramesUntil([this] {
            // The loader is looked up on each pass, because it may not exist yet; a null result
            // counts as not ready.
            const auto* loader = E().FindInScenes<game::SceneLoader>();
            return E().Scenes().IsLoaded("MainMenu") && loader && !loader->isLoading;
        }));
        Frames(60);
        keys = &E().AddExtension(std::make_unique<engine::ScriptedInput>(E().GetInput()));
    }
    void Tap(engine::Key key) {
        keys->TapKey(key);
        Frames(3);
    }
    // The pad's B (east) button, pressed and released within one frame.
    void PadBack() {
        // The pad is reported as connected first, so the two button events have a device to belong
        // to.
        E().Post([this] {
            E().GetInput().FeedGamepadConnected(true);
            E().GetInput().FeedGamepadButton(engine::GamepadButton::East, true);
            E().GetInput().FeedGamepadButton(engine::GamepadButton::East, false);
        });
        Frames(3);
    }
    // A missing object and an inactive one both give false, so a negative check does not tell them
    // apart.
    bool Live(const char* path) {
        const engine::SceneObject* o = E().FindByPath(path);
        return o && o->IsLive();
    }

    engine::ScriptedInput* keys = nullptr;
};

TEST_F(ShippedMainMenuTest, EscapeOpensAndClosesTheExitPanelAndThePadsBBacksOutOfTheShowroom) {
    ASSERT_TRUE(Live("//MainMenuWindow"));
    Tap(engine::Key::Escape);
    EXPECT_TRUE(Live("//ExitPanel"));
    Tap(engine::Key::Escape);
    EXPECT_FALSE(Live("//ExitPanel"));
    EXPECT_TRUE(Live("//MainMenuWindow"));
    // Escape closes the panel again without asking the platform to quit.
    EXPECT_FALSE(E().App().IsQuitRequested());

    Tap(engine::Key::Enter);  // the main button: Play
    Frames(60);
    EXPECT_TRUE(Live("//CarSelectionMenu"));
    EXPECT_FALSE(Live("//MainMenuWindow"));
    PadBack();
    Frames(60);
    EXPECT_TRUE(Live("//MainMenuWindow"));
    EXPECT_FALSE(Live("//CarSelectionMenu"));
}

// The arrow keys and the pad's stick and A button arrive as the window's navigation events.
TEST_F(ShippedMainMenuTest, ArrowKeysMoveTheFocusAndEnterPressesTheFocusedButton) {
    auto* ui = E().FindExtension<engine::UiSystem>();
    // Queues the event on the UI system itself, not through the scripted keys, and gives it two
    // frames to take effect before the focus is read.
    const auto navigate = [&](const engine::NavigationEvent& event) {
        ui->QueueNavigation(event);
        Frames(2);
    };
    navigate(engine::NavigationEvent::Move(engine::NavigationDirection::Down));
    ASSERT_NE(ui->Focused(), nullptr);
    // The first key shows the focus on the top-most button (free coins); left leads to Play.
    EXPECT_EQ(ui->Focused()->Owner().Name(), "FreeCoinsButton");
    navigate(engine::NavigationEvent::Move(engine::NavigationDirection::Left));
    ASSERT_EQ(ui->Focused()->Owner().Name(), "PlayButton");
    navigate(engine::NavigationEvent::Move(engine::NavigationDirection::Down));
    ASSERT_EQ(ui->Focused()->Owner().Name(), "FreeRoamButton");
    navigate(engine::NavigationEvent::Submit());
    // Loading takes no fixed number of frames, so this waits for the scene with a limit of 900.
    EXPECT_TRUE(FramesUntil([this] { return E().Scenes().IsLoaded("FreeModeDay"); }, 900));
}

}  // namespace
}  // namespace qm::test
