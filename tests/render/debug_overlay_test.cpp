#include <gtest/gtest.h>

#include "engine/platform/sdl/debug_overlay.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/render_system.h"
#include "tests/render/render_fixture.h"

namespace qm::test {
namespace {

class DebugOverlayTest : public RenderFixture {};

// F1's overlay draws over the game in the top-left corner and, while open, the picture is redrawn
// every frame (its figures move); closed again, still frames are skipped as before.
TEST_F(DebugOverlayTest, ShowsOverTheGameAndKeepsItsFiguresLive) {
    BootScene(R"({"objects": [{"id": 1, "name": "Camera", "components": [{"type": "Camera",
        "fields": {"clear": "SolidColor", "clearColor": [0.9, 0.9, 0.9]}}]}]})",
              {800, 600});
    EXPECT_EQ(_display.platform->Overlay(), nullptr) << "set up only when first shown";
    Frames(3);
    const engine::PixelImage plain = Capture();
    const uint64_t drawn = _display.render->DrawnFrames();
    Frames(5);
    EXPECT_EQ(_display.render->DrawnFrames(), drawn);

    _display.platform->ToggleOverlay();
    ASSERT_NE(_display.platform->Overlay(), nullptr);
    EXPECT_TRUE(_display.platform->Overlay()->Visible());
    Frames(5);
    EXPECT_EQ(_display.render->DrawnFrames(), drawn + 5);
    const engine::PixelImage open = Capture();
    KeepShot(open, "debug_overlay");
    int darker = 0;
    for (int y = 20; y < 300; y += 4) {
        for (int x = 20; x < 400; x += 4) {
            darker += PixelAt(open, x, y).r + 60 < PixelAt(plain, x, y).r ? 1 : 0;
        }
    }
    EXPECT_GT(darker, 3000);
    // Far from the overlay the game shows as before.
    EXPECT_EQ(PixelAt(open, 780, 580), PixelAt(plain, 780, 580));

    _display.platform->ToggleOverlay();
    Frames(1);
    const uint64_t closed = _display.render->DrawnFrames();
    Frames(5);
    EXPECT_EQ(_display.render->DrawnFrames(), closed);
    EXPECT_EQ(PixelAt(Capture(), 100, 100), PixelAt(plain, 100, 100));
}

}  // namespace
}  // namespace qm::test
