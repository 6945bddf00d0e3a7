/*
 * Draws the sprite catalogue as one contact sheet and checks it by pixels. A first pass places
 * each sprite in a grid cell in canvas units, one frame is rendered, and a second pass finds the
 * same cells in the picture and counts pixels that differ from the grey backdrop. Two road signs
 * are then probed for their colours. Both passes must use the same column, row and margin
 * arithmetic.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/ui/sprite_catalog.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "tests/render/render_fixture.h"

namespace qm::test {
namespace {

class SpriteGalleryTest : public RenderFixture {};

// Every catalogue sprite drawn in a grid of cells on a grey screen: each one must paint something
// of its own in its cell, and the signs must wear their colours.
TEST_F(SpriteGalleryTest, EverySpriteDrawsInItsCell) {
    // Twelve cells of 160 fill the canvas width of 1920. Six rows take 960 units, which fits the
    // height of 1080 and gives the limit of 72 sprites below.
    constexpr int kColumns = 12;
    constexpr float kCell = 160.0f;
    BootScene(R"({"objects": []})", {1280, 720});
    engine::Scene* scene = E().Scenes().ActiveScene();
    engine::SceneObject& canvas = scene->CreateObject("Canvas");
    canvas.Attach<engine::UiRect>();
    canvas.Attach<engine::Canvas>();
    engine::SceneObject& back = scene->CreateObject("Back", &canvas);
    auto& backRect = back.Attach<engine::UiRect>();
    // Anchors at opposite corners stretch the backdrop over the canvas, and a size of zero adds
    // nothing to that.
    backRect.anchorMin = glm::vec2(0.0f);
    backRect.anchorMax = glm::vec2(1.0f);
    backRect.size = glm::vec2(0.0f);
    back.Attach<engine::Image>().color = engine::Color{0.5f, 0.5f, 0.5f, 1.0f};

    const std::vector<std::string> names = engine::CatalogueExamples();
    ASSERT_LE(names.size(), static_cast<size_t>(kColumns * 6));
    for (size_t i = 0; i < names.size(); ++i) {
        engine::SceneObject& o = scene->CreateObject(names[i], &canvas);
        auto& rect = o.Attach<engine::UiRect>();
        // Anchor and pivot are both the top left corner, and canvas y points up, so rows go down
        // by negative offsets: i = 14 is column 2, row 1, at (332, -172).
        rect.anchorMin = rect.anchorMax = glm::vec2(0.0f, 1.0f);
        rect.pivot = glm::vec2(0.0f, 1.0f);
        const int col = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        rect.anchorOffset =
            glm::vec2(static_cast<float>(col) * kCell + 12.0f, -(static_cast<float>(row) * kCell + 12.0f));
        rect.size = glm::vec2(kCell - 24.0f);
        auto& image = o.Attach<engine::Image>();
        image.sprite = names[i];
        // Panels are tinted so that they differ from the grey background; pictures keep their colours.
        engine::SpriteRecipe recipe;
        // Parsing also proves that the catalogue's own names are valid; the recipe tells whether
        // the sprite is a sliced panel.
        ASSERT_TRUE(engine::ParseSprite(names[i], recipe)) << names[i];
        image.color = recipe.sliced ? engine::Color{0.15f, 0.3f, 0.85f, 1.0f} : engine::Color{1, 1, 1, 1};
    }
    Frames(1);
    const engine::PixelImage shot = Capture();
    KeepShot(shot, "sprite_gallery");

    // 1920 canvas units on 1280 pixels: a cell is 107 pixels.
    const float scale = 1280.0f / 1920.0f;
    for (size_t i = 0; i < names.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        // Same cell in pixels, where y grows downwards and the sign is dropped: i = 14 gives (332,
        // 172) × 2/3, cut to (221, 114).
        const glm::ivec2 lo(
            glm::vec2(static_cast<float>(col) * kCell + 12.0f, static_cast<float>(row) * kCell + 12.0f) *
            scale);
        const int side = static_cast<int>((kCell - 24.0f) * scale);
        int painted = 0;
        for (int y = lo.y; y < lo.y + side; ++y) {
            for (int x = lo.x; x < lo.x + side; ++x) {
                const glm::ivec3 p = PixelAt(shot, x, y);
                // Grey 0.5 is about 128 per channel; the tolerance of 40 over three channels
                // ignores rounding and very faint edges.
                painted += (std::abs(p.r - 128) + std::abs(p.g - 128) + std::abs(p.b - 128)) > 40 ? 1 : 0;
            }
        }
        // At least a twentieth must be painted: with a side of 90 pixels, more than 405 of 8100.
        EXPECT_GT(painted, side * side / 20) << names[i];
    }
    const auto centreOf = [&](const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                const int col = static_cast<int>(i) % kColumns;
                const int row = static_cast<int>(i) / kColumns;
                return glm::ivec2(glm::vec2(static_cast<float>(col) * kCell + kCell * 0.5f,
                                            static_cast<float>(row) * kCell + kCell * 0.5f) *
                                  scale);
            }
        }
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // recorded and a dummy position returned.
        ADD_FAILURE() << name << " is not in the catalogue";
        return glm::ivec2(0);
    };
    // The stop sign is red around its white lettering; the speed sign has a red rim and a white face.
    const glm::ivec2 stop = centreOf("sign_stop");
    // The sprite reaches about 45 pixels from its centre, so 34 up is near the edge, above the
    // lettering.
    const glm::ivec3 stopRim = PixelAt(shot, stop.x, stop.y - 34);
    EXPECT_GT(stopRim.r, 150);
    EXPECT_LT(stopRim.g, 60);
    const glm::ivec2 speed = centreOf("sign_speed_50");
    const glm::ivec3 rim = PixelAt(shot, speed.x, speed.y - 37);
    const glm::ivec3 face = PixelAt(shot, speed.x - 25, speed.y);
    EXPECT_GT(rim.r, 150);
    EXPECT_LT(rim.g, 60);
    EXPECT_GT(face.r + face.g + face.b, 700);
}

}  // namespace
}  // namespace qm::test
