/*
 * Checks that a key or pad button bound to a widget clicks it under the same conditions as a
 * pointer would. The fixture binds Escape to both a pause button and the resume button of the
 * window it opens, so the tests can see which of the two answers. Presses are posted as input and
 * a frame is run to handle them, and the click listeners record the outcome in a log string. A
 * final test covers buttons kept out of focus navigation.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/key_shortcut.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using engine::Key;
using engine::NavigationDirection;
using engine::NavigationEvent;
using engine::ShortcutPadButton;

// A pause button (Escape, pad Start) that opens a full-screen window whose resume button (Escape)
// closes it again.
class KeyShortcutTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::SceneObject& canvas = MakeCanvas();
        pause = &MakeButton(canvas, "Pause", {-300.0f, 0.0f});
        pause->navigable = false;
        auto& pauseKeys = pause->Owner().Attach<engine::KeyShortcut>();
        pauseKeys.key = Key::Escape;
        pauseKeys.padButton = ShortcutPadButton::Start;

        // Added after Pause and as large as the canvas, the window covers the pause button
        // whenever it is active.
        window = &MakeImage(canvas, "Window", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).Owner();
        resume = &MakeButton(*window, "Resume");
        resume->Owner().Attach<engine::KeyShortcut>().key = Key::Escape;
        window->SetActive(false);

        pause->ClickListeners().Add([this] {
            log += "pause ";
            window->SetActive(true);
        });
        resume->ClickListeners().Add([this] {
            log += "resume ";
            window->SetActive(false);
        });
        Frames(1);
    }

    // A key going down and up again within one frame, as the platform would deliver it.
    void PressKey(Key key) {
        // The key is already up again when the posted function ends, so a shortcut has to react to
        // the press itself and not to the key being held. The key is captured by value because the
        // function runs later, during the frame.
        E().Post([this, key] {
            E().GetInput().FeedKey(key, true);
            E().GetInput().FeedKey(key, false);
        });
        Frames(1);
    }
    void PressPad(engine::GamepadButton button) {
        E().Post([this, button] {
            // The pad is reported as connected before its button changes, and again on later
            // calls.
            E().GetInput().FeedGamepadConnected(true);
            E().GetInput().FeedGamepadButton(button, true);
            E().GetInput().FeedGamepadButton(button, false);
        });
        Frames(1);
    }

    engine::Button* pause = nullptr;
    engine::Button* resume = nullptr;
    engine::SceneObject* window = nullptr;
    std::string log;
};

TEST_F(KeyShortcutTest, EachPressReachesTheWidgetOnTopAndOnlyOne) {
    PressKey(Key::Escape);
    EXPECT_EQ(log, "pause ") << "the window it opened must not close in the same frame";
    EXPECT_TRUE(window->IsLive());
    // Both buttons are bound to Escape and both are active now; cover alone decides that Resume
    // answers.
    PressKey(Key::Escape);
    EXPECT_EQ(log, "pause resume ") << "the covered pause button waits under the window";
    EXPECT_FALSE(window->IsLive());
    PressPad(engine::GamepadButton::Start);
    EXPECT_EQ(log, "pause resume pause ");
    PressKey(Key::Enter);
    PressPad(engine::GamepadButton::South);
    EXPECT_EQ(log, "pause resume pause ") << "keys without a shortcut press nothing";
}

TEST_F(KeyShortcutTest, WaitsWhileTheWidgetCannotBeClicked) {
    pause->interactable = false;
    PressKey(Key::Escape);
    // Restored first, so that the disabled shortcut is the sole obstacle to the second press.
    pause->interactable = true;
    pause->Owner().Find<engine::KeyShortcut>()->SetEnabled(false);
    PressKey(Key::Escape);
    EXPECT_EQ(log, "");
    pause->Owner().Find<engine::KeyShortcut>()->SetEnabled(true);
    // A single "pause " afterwards shows that the two refused presses were dropped, not kept for
    // later.
    PressKey(Key::Escape);
    EXPECT_EQ(log, "pause ");
}

TEST_F(KeyShortcutTest, AButtonThatIsNotNavigableNeverTakesTheFocus) {
    engine::Button& other = MakeButton(*pause->Owner().Parent(), "Other", {300.0f, 0.0f});
    Frames(1);
    // The first key gives the focus to Other, the one reachable button while the window is closed.
    // Left then points straight at Pause, as do later moves in part, yet the focus stays.
    for (const NavigationDirection d : {NavigationDirection::Left, NavigationDirection::Right,
                                        NavigationDirection::Up, NavigationDirection::Down}) {
        Navigate(NavigationEvent::Move(d));
        EXPECT_EQ(ui->Focused(), &other);
    }
    // Cleared so that the null focus checked at the end is not confused with the one left on
    // Other.
    ui->SetFocus(nullptr);
    // The pointer still presses it, without leaving a focus that Enter could press again.
    Tap(pause->Owner().Find<engine::UiRect>()->WorldCenter());
    EXPECT_EQ(log, "pause ");
    EXPECT_EQ(ui->Focused(), nullptr);
}

}  // namespace
}  // namespace qm::test
