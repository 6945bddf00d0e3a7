#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/runtime/scene_redraw_rate.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// A camera on a box that turns every frame (a turntable), a UI picture, and the redraw rate's
// component on an object of its own, on the simulated clock (60 frames a second).
class SceneRedrawRateTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        auto renderer = std::make_unique<engine::NullRenderer>();
        null = renderer.get();
        render = &E().AddExtension(std::make_unique<engine::RenderSystem>(E(), std::move(renderer)));
        scene->CreateObject("Camera").Attach<engine::Camera>();
        engine::SceneObject& boxObject = scene->CreateObject("Box");
        boxObject.Attach<engine::MeshRenderer>();
        boxObject.GetTransform().SetLocalPosition({0, 0, 5});
        box = &boxObject;
        engine::SceneObject& canvas = scene->CreateObject("Canvas");
        canvas.Attach<engine::Canvas>();
        engine::SceneObject& picture = scene->CreateObject("Picture", &canvas);
        picture.Attach<engine::UiRect>().size = glm::vec2(200.0f, 50.0f);
        image = &picture.Attach<engine::Image>();
        rate = &scene->CreateObject("Rate").Attach<engine::SceneRedrawRate>();
        Frames(2);
    }

    // Frames drawn over one second in which the box turns every frame, and the picture's colour
    // too when `uiMoves`.
    uint64_t DrawnInASecond(bool uiMoves) {
        const uint64_t before = null->DrawnFrames();
        for (int f = 0; f < 60; ++f) {
            box->GetTransform().SetLocalEulerDegrees({0, static_cast<float>(++_angle), 0});
            if (uiMoves) {
                image->color = engine::Color{static_cast<float>(f % 2), 1, 1, 1};
            }
            Frames(1);
        }
        return null->DrawnFrames() - before;
    }

    engine::Scene* scene = nullptr;
    engine::NullRenderer* null = nullptr;
    engine::RenderSystem* render = nullptr;
    engine::SceneObject* box = nullptr;
    engine::Image* image = nullptr;
    engine::SceneRedrawRate* rate = nullptr;

  private:
    int _angle = 0;
};

TEST_F(SceneRedrawRateTest, MotionOfTheSceneAloneIsDrawnAtTheRateAndTheUiAtOnce) {
    EXPECT_EQ(render->SceneRedrawRate(), 30.0f);
    EXPECT_EQ(DrawnInASecond(false), 30u) << "every other frame";
    EXPECT_EQ(DrawnInASecond(true), 60u) << "a change of the UI is not held back";

    rate->framesPerSecond = 20.0f;
    rate->SetEnabled(false);
    EXPECT_EQ(render->SceneRedrawRate(), 0.0f);
    EXPECT_EQ(DrawnInASecond(false), 60u) << "without the component, every change at once";
    rate->SetEnabled(true);
    EXPECT_EQ(DrawnInASecond(false), 20u);

    // A change held back is drawn at its turn, not lost: the last pose is on screen.
    box->GetTransform().SetLocalEulerDegrees({0, 200, 0});
    Frames(4);
    const uint64_t drawn = null->DrawnFrames();
    Frames(10);
    EXPECT_EQ(null->DrawnFrames(), drawn) << "then still";
}

TEST_F(SceneRedrawRateTest, FramesSwitchedOffAreNotDrawnUntilSwitchedOnAgain) {
    render->SetFramesDrawn(false);
    EXPECT_EQ(DrawnInASecond(true), 0u);
    const uint64_t before = null->DrawnFrames();
    render->SetFramesDrawn(true);
    Frames(3);
    EXPECT_EQ(null->DrawnFrames(), before + 1) << "the first frame back shows the present state, then still";
}

}  // namespace
}  // namespace qm::test
