#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout/text_metrics.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/render/render_fixture.h"

namespace qm::test {
namespace {

// A 1920×1080 reference canvas over a black camera-less screen: a dark rounded panel in the middle
// with a white caption, as menus draw them.
class InterfaceTest : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        BootScene(R"({"objects": []})", {640, 360});
        scene = E().Scenes().ActiveScene();
        canvas = &scene->CreateObject("Canvas");
        canvas->Attach<engine::UiRect>();
        canvas->Attach<engine::Canvas>();
    }

    engine::UiRect& Rect(engine::SceneObject& parent, const std::string& name, glm::vec2 position,
                         glm::vec2 size) {
        engine::SceneObject& o = scene->CreateObject(name, &parent);
        auto& rect = o.Attach<engine::UiRect>();
        rect.anchorOffset = position;
        rect.size = size;
        return rect;
    }

    engine::Image& Panel(glm::vec2 size = {1000, 500}) {
        auto& image = Rect(*canvas, "Panel", {0, 0}, size).Owner().Attach<engine::Image>();
        image.sprite = "rounded/40";
        image.color = engine::Color{0.1f, 0.12f, 0.16f, 1.0f};
        return image;
    }

    engine::Text& Caption(engine::SceneObject& parent, const std::string& words, float fontSize = 120) {
        auto& text = Rect(parent, "Caption", {0, 0}, {900, 300}).Owner().Attach<engine::Text>();
        text.text = words;
        text.fontSize = fontSize;
        text.alignment = engine::Alignment::MiddleCenter;
        return text;
    }

    engine::Scene* scene = nullptr;
    engine::SceneObject* canvas = nullptr;
};

struct Counts {
    int white = 0;
    int dark = 0;
};

// Pixels in a box that are near white and that are the panel's dark colour.
Counts CountIn(const engine::PixelImage& shot, glm::ivec2 lo, glm::ivec2 hi) {
    Counts c;
    for (int y = lo.y; y < hi.y; ++y) {
        for (int x = lo.x; x < hi.x; ++x) {
            const glm::ivec3 p = PixelAt(shot, x, y);
            if (p.r > 220 && p.g > 220 && p.b > 220) {
                ++c.white;
            } else if (p.r < 40 && p.g < 45 && p.b < 55 && p.b > p.r) {
                ++c.dark;
            }
        }
    }
    return c;
}

TEST_F(InterfaceTest, WhiteTextOnADarkPanel) {
    engine::Image& panel = Panel();
    Caption(panel.Owner(), "Hello");
    Frames(1);
    const engine::PixelImage shot = Capture();
    KeepShot(shot, "interface_text");
    // The panel spans the middle 1000×500 of 1920×1080: 333×167 pixels of the 640×360 window.
    const Counts middle = CountIn(shot, {170, 100}, {470, 260});
    EXPECT_GT(middle.white, 400) << "caption pixels";
    EXPECT_GT(middle.dark, 20000) << "panel pixels";
    // Outside the panel the screen stays black.
    const glm::ivec3 corner = PixelAt(shot, 20, 20);
    EXPECT_LT(corner.r + corner.g + corner.b, 10);
    // Its rounded corner lets the background through at the very corner.
    const glm::ivec3 rounded = PixelAt(shot, 154, 97);
    EXPECT_LT(rounded.r + rounded.g + rounded.b, 20);
}

TEST_F(InterfaceTest, CanvasGroupAlphaAndFillAmount) {
    engine::Image& panel = Panel();
    panel.color = engine::Color{1, 1, 1, 1};
    Frames(1);
    const glm::ivec3 opaque = PixelAt(Capture(), 320, 180);
    EXPECT_GT(opaque.r, 240);

    panel.Owner().Attach<engine::CanvasGroup>().alpha = 0.5f;
    Frames(1);
    const glm::ivec3 half = PixelAt(Capture(), 320, 180);
    EXPECT_NEAR(half.r, 128, 6);

    panel.Owner().Find<engine::CanvasGroup>()->alpha = 1.0f;
    panel.fillAmount = 0.5f;
    panel.fillMethod = engine::FillMethod::Horizontal;
    Frames(1);
    const engine::PixelImage filled = Capture();
    KeepShot(filled, "interface_fill");
    EXPECT_GT(PixelAt(filled, 250, 180).r, 240);
    EXPECT_LT(PixelAt(filled, 390, 180).r, 10);
}

TEST_F(InterfaceTest, ResizeKeepsTheInterfaceLaidOut) {
    engine::Image& panel = Panel({600, 300});
    Caption(panel.Owner(), "Resize", 80);
    Frames(1);
    _display.platform->GetWindow().Resize({960, 360});
    Frames(2);
    const engine::PixelImage shot = Capture();
    KeepShot(shot, "interface_resized");
    ASSERT_EQ(shot.width, 960);
    // Scaled by width (960/1920 = 0.5): the panel is 300×150 around the new centre.
    const Counts middle = CountIn(shot, {330, 105}, {630, 255});
    EXPECT_GT(middle.white, 300);
    EXPECT_GT(middle.dark, 25000);
    EXPECT_LT(PixelAt(shot, 320, 180).r + PixelAt(shot, 320, 180).g, 10) << "left of the panel";
}

TEST_F(InterfaceTest, ScrollViewMaskClipsItsContent) {
    engine::UiRect& viewport = Rect(*canvas, "Viewport", {0, 0}, {400, 400});
    viewport.Owner().Attach<engine::RectMask>();
    auto& big = Rect(viewport.Owner(), "Content", {0, 0}, {1600, 1600}).Owner().Attach<engine::Image>();
    big.color = engine::Color{1, 1, 1, 1};
    Frames(1);
    const engine::PixelImage shot = Capture();
    // 400×400 canvas units is 133×133 pixels around the centre.
    EXPECT_GT(PixelAt(shot, 320, 180).r, 240);
    EXPECT_LT(PixelAt(shot, 320 + 80, 180).r, 10);
    EXPECT_LT(PixelAt(shot, 320, 180 + 80).r, 10);
}

// The atlas holds only what the screens show lately: text in ever new sizes fills it many times
// over (each size is some 60 new glyphs; 512×256 texels hold two or three sizes), so it starts over,
// and grows for the sizes whose glyphs alone fill most of it. The caption drawn afterwards is the
// same picture as before, pixel for pixel: every glyph re-rasterized and uploaded whole, with no
// texel of an earlier generation showing.
TEST_F(InterfaceTest, TextStaysRightWhileTheAtlasFillsStartsOverAndGrows) {
    engine::Image& panel = Panel();
    engine::Text& caption = Caption(panel.Owner(), "Quillmark 42", 120);
    Frames(1);
    const engine::PixelImage before = Capture();
    const Counts drawn = CountIn(before, {170, 100}, {470, 260});
    ASSERT_GT(drawn.white, 400);

    caption.alignment = engine::Alignment::UpperLeft;
    for (int size = 40; size <= 400; size += 12) {
        caption.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789";
        caption.fontSize = static_cast<float>(size);
        Frames(1);
    }
    caption.text = "Quillmark 42";
    caption.fontSize = 120;
    caption.alignment = engine::Alignment::MiddleCenter;
    Frames(1);
    const engine::PixelImage after = Capture();
    KeepShot(after, "interface_atlas_restarted");
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.rgba.size(); ++i) {
        differing += before.rgba[i] != after.rgba[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(InterfaceTest, TheFontGivesTheLayoutRealMetrics) {
    const engine::TextMetrics& metrics = E().FindExtension<engine::UiSystem>()->Metrics();
    // DejaVu Sans: "W" is far wider than "i"; a font-free estimate would make them equal.
    EXPECT_GT(metrics.LineWidth("WWWW", 40.0f), 2.5f * metrics.LineWidth("iiii", 40.0f));
    EXPECT_NEAR(metrics.LineHeight(100.0f), 116.4f, 1.0f);
}

}  // namespace
}  // namespace qm::test
