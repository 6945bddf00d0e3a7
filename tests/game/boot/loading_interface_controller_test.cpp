/*
 * Drives the loading screen controller by hand: a test raises the toggle channel, writes
 * sceneLoadProgress on the loader, steps frames and reads back fillAmount, finalValue and
 * elapsedTime. Progress fills the first half of the target and the settling count the second,
 * while the bar follows that target at a limited speed. The fixture wires the controller before
 * switching its object on, and Run checks the speed limit on each frame it steps.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "game/boot/loading_interface_controller.h"
#include "game/boot/scene_loader.h"
#include "game/core/bool_event_channel_so.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A loading screen with its fill bar, hidden as authored, and a controller reading a loader whose
// progress the test sets by hand (the loader itself stays switched off).
class LoadingInterfaceTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        WriteContent("assets/channels/Toggle.json", R"({"type": "BoolEventChannelSO"})");
        toggle = E().Assets().Load<game::BoolEventChannelSO>("channels/Toggle");
        ASSERT_NE(toggle, nullptr);

        engine::SceneObject& loaderObject = scene->CreateObject("SceneLoader");
        loaderObject.SetActive(false);
        loader = &loaderObject.Attach<game::SceneLoader>();

        engine::SceneObject& canvas = MakeCanvas();
        screen = &MakeRect(canvas, "LoadingInterface").Owner();
        screen->SetActive(false);
        fill = &MakeImage(*screen, "Fill");

        engine::SceneObject& holder = scene->CreateObject("LoadingInterfaceController");
        // The holder stays inactive until the four references are set, so the controller first
        // becomes active with its loader, fill, screen and channel in place.
        holder.SetActive(false);
        controller = &holder.Attach<game::LoadingInterfaceController>();
        controller->sceneLoader.Reset(loader);
        controller->loadingFillImage.Reset(fill);
        controller->loadingInterface.Reset(screen);
        controller->toggleLoadingScreen.Reset(toggle);
        holder.SetActive(true);
    }

    // Runs `n` frames, checking after each that the bar moved at most one frame's worth.
    void Run(int n) {
        for (int i = 0; i < n; ++i) {
            const float before = fill->fillAmount;
            Frames(1);
            // A failed ASSERT leaves Run but not the test that called it. The 1e-6 allows for
            // float rounding on a step of 1/60, about 0.0167.
            ASSERT_LE(std::abs(fill->fillAmount - before), kFrame + 1e-6f) << "frame " << i;
        }
    }

    game::BoolEventChannelSO* toggle = nullptr;
    game::SceneLoader* loader = nullptr;
    engine::SceneObject* screen = nullptr;
    engine::Image* fill = nullptr;
    game::LoadingInterfaceController* controller = nullptr;
};

TEST_F(LoadingInterfaceTest, TheToggleShowsAndHidesTheScreenAndEmptiesTheBar) {
    fill->fillAmount = 0.7f;
    toggle->RaiseEvent(true);
    EXPECT_TRUE(controller->isActive);
    EXPECT_TRUE(screen->ActiveFlag());
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);

    loader->sceneLoadProgress = 1.0f;
    // Half a second at full progress gives the count and the bar something to lose, so the zeros
    // expected after hiding show a real reset.
    Run(30);
    ASSERT_GT(controller->elapsedTime, 0.0f);
    toggle->RaiseEvent(false);
    EXPECT_FALSE(controller->isActive);
    EXPECT_FALSE(screen->ActiveFlag());
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(controller->elapsedTime, 0.0f);

    toggle->RaiseEvent(true);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f) << "shown again, the bar restarts from empty";
    EXPECT_FLOAT_EQ(controller->elapsedTime, 0.0f);
}

TEST_F(LoadingInterfaceTest, AtProgressZeroTheBarStaysEmpty) {
    toggle->RaiseEvent(true);
    // 120 frames are the whole two-second settling time, so a count that ran without full progress
    // would have raised the target by now.
    Run(120);
    EXPECT_FLOAT_EQ(controller->finalValue, 0.0f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
}

// The first half of the bar is the load (0.9 gives 0.45), the second the settling wait; the bar
// trails its target by no more than one full bar a second.
TEST_F(LoadingInterfaceTest, TheBarTrailsItsTargetAtOneBarPerSecond) {
    toggle->RaiseEvent(true);
    loader->sceneLoadProgress = 0.9f;
    Run(1);
    EXPECT_FLOAT_EQ(controller->finalValue, 0.45f);
    EXPECT_NEAR(fill->fillAmount, kFrame, 1e-6f);
    // After 21 frames the bar is at 21/60 = 0.35, still short of 0.45; the next six bring it to
    // 27/60 = 0.45.
    Run(20);
    EXPECT_NEAR(fill->fillAmount, 21 * kFrame, 1e-5f);
    Run(6);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.45f) << "within one step it lands on the target";
    Run(30);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.45f);
    EXPECT_FLOAT_EQ(controller->elapsedTime, 0.0f) << "the settling count waits for full progress";

    loader->sceneLoadProgress = 1.0f;
    Run(1);
    EXPECT_NEAR(controller->elapsedTime, kFrame, 1e-6f);
    // Target = 0.5 + 0.5 * elapsed / 2, so one frame of settling gives about 0.5042.
    EXPECT_NEAR(controller->finalValue, 0.5f + 0.5f * kFrame / 2.0f, 1e-6f);
    // The bar stands at 0.45 when the target jumps to about 0.504. It gains 1/60 a frame while the
    // target gains 1/240, so it catches up around the fourth frame and then moves with it.
    Run(59);
    EXPECT_NEAR(controller->elapsedTime, 1.0f, 1e-4f);
    EXPECT_NEAR(controller->finalValue, 0.75f, 1e-4f);
    EXPECT_NEAR(fill->fillAmount, 0.75f, 1e-4f) << "the target climbs at a quarter bar a second";
}

TEST_F(LoadingInterfaceTest, TheSettlingCountStopsAtTheWaitTime) {
    toggle->RaiseEvent(true);
    loader->sceneLoadProgress = 1.0f;
    // 200 frames are about 3.3 s, well past the 2 s wait, so the exact 2.0 and 1.0 below show the
    // count being held at its limit.
    Run(200);
    EXPECT_FLOAT_EQ(controller->elapsedTime, 2.0f);
    EXPECT_FLOAT_EQ(controller->finalValue, 1.0f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
}

TEST_F(LoadingInterfaceTest, AHiddenScreenIsNotUpdated) {
    // Full progress would start the count on a shown screen. Here the toggle is not raised, so 0.3
    // must survive the 60 frames untouched.
    loader->sceneLoadProgress = 1.0f;
    fill->fillAmount = 0.3f;
    Run(60);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
    EXPECT_FLOAT_EQ(controller->elapsedTime, 0.0f);
    EXPECT_FLOAT_EQ(controller->finalValue, 0.0f);
}

TEST_F(LoadingInterfaceTest, ADisabledControllerHearsNoToggle) {
    // SetUp has already activated the controller, so this checks that disabling takes it off the
    // channel again.
    controller->SetEnabled(false);
    toggle->RaiseEvent(true);
    EXPECT_FALSE(controller->isActive);
    EXPECT_FALSE(screen->ActiveFlag());
}

}  // namespace
}  // namespace qm::test
