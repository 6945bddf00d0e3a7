/*
 * Tests input that is queued by a script and played back through the engine's frame loop. The
 * fixture adds a ScriptedInput extension that feeds the engine's Input and hands pointer actions
 * to a callback, which passes them on to the interface system. Nothing takes effect when an action
 * is queued, so the tests run frames before they look at the result.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/pointer_event.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

class ScriptedInputTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        // Assembled as a headless run would: pointer actions reach the interface too.
        script = &E().AddExtension(
            std::make_unique<engine::ScriptedInput>(E().GetInput(), [this](const engine::PointerInput& p) {
                // Looked up when a pointer action arrives, so the interface system need not exist
                // yet when the extension is added.
                engine::UiSystem* ui = E().FindExtension<engine::UiSystem>();
                ASSERT_NE(ui, nullptr);
                // Flips y, since window pixels count down from the top and the interface counts up
                // from the bottom: a click at y = 340 on a 1080 high screen becomes 740.
                const glm::vec2 screen(p.position.x, ui->ScreenSize().y - p.position.y);
                ui->QueuePointer(p.kind == engine::PointerInput::Kind::Down
                                     ? engine::PointerEvent::Down(screen, p.id)
                                     : engine::PointerEvent::Up(screen, p.id));
            }));
    }

    engine::ScriptedInput* script = nullptr;
};

TEST_F(ScriptedInputTest, ActionsLandAtTheNextFrame) {
    script->SetAxis("throttle", 0.8f);
    script->TapKey(engine::Key::Enter);
    EXPECT_FLOAT_EQ(E().GetInput().Axis("throttle"), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(E().GetInput().Axis("throttle"), 0.8f);
    EXPECT_TRUE(E().GetInput().KeyPressed(engine::Key::Enter));
    // A tap spans two frames, pressed in the first and released in the second, so both edges can
    // be seen.
    Frames(1);
    EXPECT_TRUE(E().GetInput().KeyReleased(engine::Key::Enter));
    EXPECT_FALSE(E().GetInput().KeyHeld(engine::Key::Enter));
    EXPECT_FLOAT_EQ(E().GetInput().Axis("throttle"), 0.8f) << "an axis stays until cleared";
    script->ClearAxis("throttle");
    Frames(1);
    EXPECT_FLOAT_EQ(E().GetInput().Axis("throttle"), 0.0f);
    // A wrong axis name is reported by the call itself, not at the next frame.
    EXPECT_FALSE(script->SetAxis("warp", 1.0f));
}

// A scripted click at a point of the (headless 1920×1080) screen reaches the button drawn there.
TEST_F(ScriptedInputTest, AClickReachesTheInterface) {
    engine::Scene* scene = E().Scenes().ActiveScene();
    engine::SceneObject& canvas = scene->CreateObject("Canvas");
    canvas.Attach<engine::UiRect>();
    canvas.Attach<engine::Canvas>();
    engine::SceneObject& buttonObject = scene->CreateObject("Button", &canvas);
    auto& rect = buttonObject.Attach<engine::UiRect>();
    // Measured from the middle of the canvas with y upwards, so the centre lies at (960 + 300, 540
    // + 200) = (1260, 740) in interface coordinates.
    rect.anchorOffset = {300, 200};
    rect.size = {200, 100};
    buttonObject.Attach<engine::Image>();
    auto& button = buttonObject.Attach<engine::Button>();
    int clicks = 0;
    button.ClickListeners().Add([&] { ++clicks; });
    Frames(1);
    // Window pixels count from the top left: the button's centre is at (960 + 300, 540 - 200).
    script->Click({1260, 340});
    Frames(2);
    EXPECT_EQ(clicks, 1);
    // Far outside the button, which covers 1160 to 1360 across and 290 to 390 down in window
    // pixels, so the count must stay at 1.
    script->Click({100, 100});
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qm::test
