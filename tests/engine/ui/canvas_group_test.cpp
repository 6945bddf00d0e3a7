/*
 * Checks how the alpha, interactable and blocksPointer settings of canvas groups combine along one
 * branch of the UI tree. The fixture nests Outer, Inner and an image under a canvas, and the tests
 * attach groups to Outer and Inner to weigh one setting against the other. Alpha multiplies on the
 * way down, while a false interactable or blocksPointer on the outer group cannot be undone
 * further in. The last test covers text, which lets the pointer pass by default.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

class CanvasGroupTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        outer = &MakeRect(*canvas, "Outer").Owner();
        inner = &MakeRect(*outer, "Inner").Owner();
        image = &MakeImage(*inner, "Picture");
        image->color = engine::Color{1.0f, 0.5f, 0.25f, 0.8f};
    }
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* outer = nullptr;
    engine::SceneObject* inner = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(CanvasGroupTest, AlphaMultipliesDownTheTree) {
    auto& outerGroup = outer->Attach<engine::CanvasGroup>();
    auto& innerGroup = inner->Attach<engine::CanvasGroup>();
    // A disabled group drops out of the product, so 0.5 with a switched-off 0.2 stays 0.5. Alpha
    // is capped at 1 before multiplying: 1.5 x 0.5 gives 0.5, where capping the product afterwards
    // would give 0.75.
    struct Step {
        float outer;
        float inner;
        bool innerEnabled;
        float expected;
    };
    for (const Step s :
         {Step{1.0f, 1.0f, true, 1.0f}, Step{0.5f, 1.0f, true, 0.5f}, Step{0.5f, 0.5f, true, 0.25f},
          Step{0.0f, 1.0f, true, 0.0f}, Step{0.5f, 0.2f, false, 0.5f}, Step{1.5f, 0.5f, true, 0.5f}}) {
        SCOPED_TRACE(testing::Message()
                     << s.outer << " x " << s.inner << (s.innerEnabled ? "" : " (inner off)"));
        outerGroup.alpha = s.outer;
        innerGroup.alpha = s.inner;
        innerGroup.SetEnabled(s.innerEnabled);
        Frames(1);
        EXPECT_FLOAT_EQ(image->InheritedAlpha(), s.expected);
        // Only the alpha channel is affected, on top of the image's own.
        const engine::Color final = image->FinalColor();
        EXPECT_FLOAT_EQ(final.a, 0.8f * s.expected);
        EXPECT_FLOAT_EQ(final.g, 0.5f);
    }
}

TEST_F(CanvasGroupTest, ANonInteractableGroupDisablesEveryWidgetBelow) {
    engine::Button& button = MakeButton(*inner, "Button");
    button.disabledColor = engine::Color{0.5f, 0.5f, 0.5f, 0.5f};
    // Without a fade the tint reaches disabledColor within the single frame run below, so it can
    // be compared exactly.
    button.fadeDuration = 0.0f;
    auto& group = outer->Attach<engine::CanvasGroup>();
    Frames(1);
    EXPECT_TRUE(button.IsInteractable());

    group.interactable = false;
    Frames(1);
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_FALSE(button.Click()) << "not even a direct call presses it";
    EXPECT_EQ(button.CurrentState(), engine::Selectable::State::Disabled);
    EXPECT_EQ(button.targetGraphic->Tint(), button.disabledColor);

    // A nested group cannot switch it back on.
    inner->Attach<engine::CanvasGroup>().interactable = true;
    Frames(1);
    EXPECT_FALSE(button.IsInteractable());
}

TEST_F(CanvasGroupTest, ANonBlockingGroupLetsThePointerThroughItsBranch) {
    engine::Image& under = MakeImage(*canvas, "Under", RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
    // A new child lands last, on top of the Outer branch. Moved to the front of the list, this
    // canvas-wide image lies beneath it and catches what the branch lets through.
    under.Owner().MoveToFirst();
    const glm::vec2 centre = Screen({0, 0});
    EXPECT_EQ(ui->ObjectAt(centre), &image->Owner());

    auto& group = outer->Attach<engine::CanvasGroup>();
    group.blocksPointer = false;
    EXPECT_EQ(ui->ObjectAt(centre), &under.Owner());
    // Still drawn: blocking is about the pointer only.
    const auto& drawn = ui->DrawList();
    EXPECT_NE(
        std::find_if(drawn.begin(), drawn.end(), [&](const auto& item) { return item.graphic == image; }),
        drawn.end());

    // A nested group cannot make the branch block again.
    inner->Attach<engine::CanvasGroup>().blocksPointer = true;
    EXPECT_EQ(ui->ObjectAt(centre), &under.Owner());
    // Switching the outer group off removes its veto and leaves the inner group, which does block.
    group.SetEnabled(false);
    EXPECT_EQ(ui->ObjectAt(centre), &image->Owner());
}

TEST_F(CanvasGroupTest, TextTakesNoPointerUnlessAsked) {
    // The picture also covers the centre and would be hit in place of the label.
    image->Owner().SetActive(false);
    engine::Text& label = MakeRect(*inner, "Label").Owner().Attach<engine::Text>();
    EXPECT_EQ(ui->ObjectAt(Screen({0, 0})), nullptr);
    label.raycastTarget = true;
    EXPECT_EQ(ui->ObjectAt(Screen({0, 0})), &label.Owner());
}

}  // namespace
}  // namespace qm::test
