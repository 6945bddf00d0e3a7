/*
 * Drives the sign-learning objective through its whole show on a small hand-built screen and
 * checks the values its tweens produce. The fixture wires the objective to the controls, banner,
 * text and sign, lets it start, and remembers that frame; the tests then step to chosen moments
 * counted from it. The show has an entrance, a hold during which the controls are hidden, and an
 * exit that undoes the entrance. Expected positions come from the easing functions themselves, so
 * a changed duration, distance or easing shows up as a wrong value.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/time/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/sign_learning_objective.h"
#include "game/register_types.h"
#include "packages/tween/easing.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using tween::Ease;

// Not zero, so a slide relative to the authored place (-40 + 300 = 260) can be told from one to a
// fixed x of 300, and the return from a reset to zero.
constexpr float kBannerX = -40.0f;

// A driving screen with its controls, the banner (a canvas group, transparent) holding the
// instruction line, and the sign's large picture, hidden as authored. The objective starts with
// the first frame.
class SignLearningObjectiveTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        game::RegisterTypes();
        engine::SceneObject& canvas = MakeCanvas();
        controls = &MakeRect(canvas, "Controls").Owner();
        banner = &MakeRect(canvas, "Banner").Owner();
        banner->GetTransform().SetLocalPosition({kBannerX, 200.0f, 0.0f});
        group = &banner->Attach<engine::CanvasGroup>();
        group->alpha = 0.0f;
        text = &MakeRect(*banner, "Objective").Owner().Attach<engine::Text>();
        sign = &MakeImage(canvas, "Sign");
        sign->Owner().SetActive(false);

        engine::SceneObject& holder = scene->CreateObject("SignLearningObjective");
        // The holder stays inactive until every reference and string is set, so the objective
        // never starts half wired.
        holder.SetActive(false);
        objective = &holder.Attach<game::SignLearningObjective>();
        objective->_controls.Reset(controls);
        objective->_canvasGroup.Reset(group);
        objective->_objectiveText.Reset(text);
        objective->_trafficSignImage.Reset(sign);
        objective->_signSprite = "sign_speed_limit";
        objective->_objective = "Pass the sign below 50 km/h";
        holder.SetActive(true);
        Frames(1);
        ASSERT_TRUE(objective->HasStarted());
        // Taken after the objective has started. All times in the tests count from here, not from
        // the creation of the scene.
        startFrame = E().GetTime().FrameCount();
    }

    // Runs frames until `seconds` of game time have passed since the objective started.
    void RunTo(double seconds) {
        // Assumes 60 frames a second at time scale 1. Rounding keeps a product just under a whole
        // number from losing a frame: 3.95 s is 237 frames. A time already passed runs nothing.
        const auto target = startFrame + static_cast<uint64_t>(std::llround(seconds * 60.0));
        while (E().GetTime().FrameCount() < target) {
            Frames(1);
        }
    }
    float SignScale() const { return sign->Owner().GetTransform().LocalScale().x; }
    float BannerX() const { return banner->GetTransform().LocalPosition().x; }

    engine::SceneObject* controls = nullptr;
    engine::SceneObject* banner = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Text* text = nullptr;
    engine::Image* sign = nullptr;
    game::SignLearningObjective* objective = nullptr;
    uint64_t startFrame = 0;
};

TEST_F(SignLearningObjectiveTest, TheBannerSlidesInWithTheSignWhileTheControlsAreHidden) {
    EXPECT_FALSE(controls->ActiveFlag());
    EXPECT_TRUE(sign->Owner().ActiveFlag());
    EXPECT_EQ(sign->sprite, "sign_speed_limit");
    EXPECT_EQ(text->text, "Pass the sign below 50 km/h");
    EXPECT_FLOAT_EQ(sign->color.r, 1.0f);
    EXPECT_FLOAT_EQ(sign->color.b, 1.0f);

    // Halfway through the shortest tween each value stands where its easing puts it.
    RunTo(0.2);
    // After 12 frames the sign's fade of 0.4 s is half done, its scale is 0.2 s into 0.7 s on the
    // way from 2 to 1, and the banner is a fifth into its 1 s slide. Out-quad gives 0.36 there, so
    // the banner stands near -40 + 108 = 68. The tolerance of 6 units is 2% of the slide.
    EXPECT_NEAR(sign->color.a, tween::Evaluate(Ease::OutQuad, 0.5f), 0.03f);
    EXPECT_NEAR(SignScale(), 2.0f - tween::Evaluate(Ease::OutBack, 0.2f / 0.7f), 0.03f);
    EXPECT_NEAR(group->alpha, tween::Evaluate(Ease::OutQuad, 0.2f), 0.03f);
    EXPECT_NEAR(BannerX(), kBannerX + 300.0f * tween::Evaluate(Ease::OutQuad, 0.2f), 6.0f);

    // Out-back: the picture shrinks past its size before it settles.
    float smallest = SignScale();
    // Frame 42 is 0.7 s, the end of the scale tween. The lowest scale has to be gathered on the
    // way, because the final value of 1 says nothing about the dip below it.
    while (E().GetTime().FrameCount() < startFrame + 42) {
        Frames(1);
        smallest = std::min(smallest, SignScale());
    }
    EXPECT_LT(smallest, 0.97f);
    EXPECT_NEAR(SignScale(), 1.0f, 1e-4f);
    EXPECT_NEAR(sign->color.a, 1.0f, 1e-4f);

    RunTo(1.0);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
    EXPECT_NEAR(BannerX(), kBannerX + 300.0f, 1e-3f);
    EXPECT_FALSE(controls->ActiveFlag());
}

TEST_F(SignLearningObjectiveTest, TheControlsComeBackAfterFourSecondsAndTheBannerLeavesHalfASecondLater) {
    // These two steps enclose the 4 s mark closely: frame 237 is still hidden, frame 243 is shown.
    RunTo(3.95);
    EXPECT_FALSE(controls->ActiveFlag());
    RunTo(4.05);
    EXPECT_TRUE(controls->ActiveFlag());
    RunTo(4.45);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f) << "still in place";
    EXPECT_NEAR(BannerX(), kBannerX + 300.0f, 1e-3f);

    RunTo(5.0);
    // The exit starts at 4.5 s, so at 5.0 s the banner's 1 s fade is half done, while the sign's
    // 0.4 s fade ended at 4.9 s. The sign object must stay active until its 0.7 s scale tween ends
    // at 5.2 s.
    EXPECT_NEAR(group->alpha, 1.0f - tween::Evaluate(Ease::OutQuad, 0.5f), 0.03f);
    EXPECT_NEAR(sign->color.a, 0.0f, 1e-4f);
    EXPECT_TRUE(sign->Owner().ActiveFlag()) << "hidden only when its scale tween ends";
    EXPECT_GT(SignScale(), 1.5f);
    RunTo(5.25);
    EXPECT_FALSE(sign->Owner().ActiveFlag());
    EXPECT_NEAR(SignScale(), 2.0f, 1e-4f);
    RunTo(5.55);
    EXPECT_NEAR(group->alpha, 0.0f, 1e-4f);
    EXPECT_NEAR(BannerX(), kBannerX, 1e-3f) << "back where it was authored";
    EXPECT_TRUE(controls->ActiveFlag());
}

TEST_F(SignLearningObjectiveTest, WhilePausedTheControlsStayHidden) {
    RunTo(2.0);
    E().GetTime().SetTimeScale(0.0f);
    // Ten seconds' worth of frames at time scale 0 must not use up the wait. Of its 240 frames 120
    // ran before the pause, so 119 more leave the controls hidden and the next two bring them
    // back.
    Frames(600);
    EXPECT_FALSE(controls->ActiveFlag());
    E().GetTime().SetTimeScale(1.0f);
    Frames(119);
    EXPECT_FALSE(controls->ActiveFlag());
    Frames(2);
    EXPECT_TRUE(controls->ActiveFlag());
}

}  // namespace
}  // namespace qm::test
