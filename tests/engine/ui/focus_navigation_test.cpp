/*
 * Drives keyboard-style navigation over a grid of buttons and checks which one holds the focus,
 * whether the focus is visible and what Enter presses. The fixture builds the grid, and each
 * button appends its name to a shared string, so a test can read both the presses and their order.
 * Move events shift the focus, submit events press the focused button, and taps set or clear the
 * focus through the pointer.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using engine::NavigationDirection;
using engine::NavigationEvent;

constexpr engine::Color kHighlighted{1, 1, 0, 1};

// A 3×3 grid of 100×100 buttons, 150 apart, centred on the canvas; grid[r][c] with row 0 on top.
class FocusNavigation : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const std::string name = "B" + std::to_string(r) + std::to_string(c);
                // Canvas y points up, so row 0 gets y = 150 and row 2 gets -150, while columns run
                // from x = -150 to 150.
                engine::Button& b = MakeButton(
                    *canvas, name, {150.0f * static_cast<float>(c - 1), 150.0f * static_cast<float>(1 - r)});
                b.highlightedColor = kHighlighted;
                b.fadeDuration = 0.0f;
                // The name is captured by value because the loop variable is gone by the time a
                // click arrives.
                b.ClickListeners().Add([this, name] { pressed += name + " "; });
                grid[r][c] = &b;
            }
        }
        Frames(1);
    }
    void Go(NavigationDirection d) { Navigate(NavigationEvent::Move(d)); }
    // The cast is unchecked. It holds because the fixture puts nothing but buttons in reach of the
    // focus; a null focus stays null.
    engine::Button* Focused() const { return static_cast<engine::Button*>(ui->Focused()); }

    engine::SceneObject* canvas = nullptr;
    std::array<std::array<engine::Button*, 3>, 3> grid{};
    std::string pressed;
};

TEST_F(FocusNavigation, ArrowsMoveBetweenNeighboursAndEnterPresses) {
    EXPECT_EQ(ui->Focused(), nullptr);
    Go(NavigationDirection::Down);
    EXPECT_EQ(Focused(), grid[0][0]) << "the first key focuses the top-left button";

    struct Step {
        NavigationDirection direction;
        int row, column;
    };
    // The third step pushes right from the last column: the focus stays on B02 instead of wrapping
    // round or clearing.
    for (const Step s : {Step{NavigationDirection::Right, 0, 1}, Step{NavigationDirection::Right, 0, 2},
                         Step{NavigationDirection::Right, 0, 2}, Step{NavigationDirection::Down, 1, 2},
                         Step{NavigationDirection::Left, 1, 1}, Step{NavigationDirection::Left, 1, 0},
                         Step{NavigationDirection::Down, 2, 0}, Step{NavigationDirection::Up, 1, 0}}) {
        Go(s.direction);
        EXPECT_EQ(Focused(), grid[s.row][s.column]) << "expected B" << s.row << s.column;
    }
    Navigate(NavigationEvent::Submit());
    Go(NavigationDirection::Up);
    Navigate(NavigationEvent::Submit());
    EXPECT_EQ(pressed, "B10 B00 ");
}

TEST_F(FocusNavigation, TheFocusedButtonShowsTheHighlightedTint) {
    // With nothing focused, the direction does not matter: this press just lands on B00, and the
    // next one moves.
    Go(NavigationDirection::Right);
    EXPECT_TRUE(grid[0][0]->HasVisibleFocus());
    EXPECT_EQ(grid[0][0]->targetGraphic->Tint(), kHighlighted);
    Go(NavigationDirection::Right);
    EXPECT_EQ(grid[0][0]->targetGraphic->Tint(), grid[0][0]->normalColor);
    EXPECT_EQ(grid[0][1]->targetGraphic->Tint(), kHighlighted);
}

TEST_F(FocusNavigation, SkipsWhatCannotBePressedOrIsCovered) {
    grid[0][1]->interactable = false;
    // The cover reaches 60 units from the centre, hiding all of B11, whose half-width is 50. Its
    // neighbours begin at 100 and stay clear.
    MakeImage(*canvas, "Cover", RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120}});
    ui->SetFocus(grid[0][0]);
    Go(NavigationDirection::Right);
    EXPECT_EQ(Focused(), grid[0][2]) << "the next one along is not interactable";
    Go(NavigationDirection::Down);
    Go(NavigationDirection::Left);
    EXPECT_EQ(Focused(), grid[1][0]) << "the middle one is under the cover";

    // A focused button that stops being interactable loses the focus.
    grid[1][0]->interactable = false;
    Frames(1);
    EXPECT_EQ(ui->Focused(), nullptr);
    Navigate(NavigationEvent::Submit());
    EXPECT_EQ(pressed, "");
}

TEST_F(FocusNavigation, AFocusedButtonCoveredLaterTakesNoEnter) {
    ui->SetFocus(grid[1][1]);
    Navigate(NavigationEvent::Submit());
    EXPECT_EQ(pressed, "B11 ");
    MakeImage(*canvas, "Cover", RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120}});
    // Cover is tested at the moment of the press, so having gained the focus earlier while in the
    // open does not help.
    Navigate(NavigationEvent::Submit());
    EXPECT_EQ(pressed, "B11 ") << "a window drawn over the focused button keeps Enter from it";
}

TEST_F(FocusNavigation, APointerPressHoldsTheFocusWithoutShowingIt) {
    Tap(grid[1][1]->Owner().Find<engine::UiRect>()->WorldCenter());
    EXPECT_EQ(pressed, "B11 ");
    EXPECT_EQ(Focused(), grid[1][1]);
    EXPECT_FALSE(grid[1][1]->HasVisibleFocus()) << "no highlight left behind on a touch screen";
    // While the focus is hidden, a direction key reveals it in place; the next one moves it.
    Go(NavigationDirection::Up);
    EXPECT_EQ(Focused(), grid[1][1]) << "the first key shows where the focus is";
    EXPECT_TRUE(grid[1][1]->HasVisibleFocus());
    Go(NavigationDirection::Up);
    EXPECT_EQ(Focused(), grid[0][1]);

    // The top row ends at y = 200, so this point lies on bare canvas.
    Tap(Screen({0, 400}));
    EXPECT_EQ(ui->Focused(), nullptr) << "a press on nothing clears the focus";
}

}  // namespace
}  // namespace qm::test
