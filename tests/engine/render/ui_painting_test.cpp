#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/ui/sprite_catalog.h"
#include "engine/render/ui/ui_atlas.h"
#include "engine/render/ui/ui_painter.h"

namespace qm::test {
namespace {

TEST(UiAtlasTest, BlocksDoNotOverlapAndAFullAtlasStartsOver) {
    engine::UiAtlas atlas(256);
    struct Block {
        glm::ivec2 at, size;
    };
    std::vector<Block> blocks;
    while (true) {
        const glm::ivec2 size(10 + static_cast<int>(blocks.size() % 7) * 5,
                              12 + static_cast<int>(blocks.size() % 3) * 9);
        const std::optional<glm::ivec2> at = atlas.Allocate(size);
        if (!at) {
            break;
        }
        blocks.push_back({*at, size});
    }
    ASSERT_GT(blocks.size(), 20u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_LE(blocks[i].at.x + blocks[i].size.x, 256);
        EXPECT_LE(blocks[i].at.y + blocks[i].size.y, 256);
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            const bool apart = blocks[i].at.x + blocks[i].size.x <= blocks[j].at.x ||
                               blocks[j].at.x + blocks[j].size.x <= blocks[i].at.x ||
                               blocks[i].at.y + blocks[i].size.y <= blocks[j].at.y ||
                               blocks[j].at.y + blocks[j].size.y <= blocks[i].at.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    const uint32_t generation = atlas.Generation();
    atlas.Reset();
    EXPECT_NE(atlas.Generation(), generation);
    EXPECT_TRUE(atlas.Allocate({100, 100}).has_value());

    engine::UiAtlas growing(256, 512);
    EXPECT_FALSE(growing.Allocate({300, 300}).has_value());
    growing.ResetLarger();
    EXPECT_EQ(growing.Size(), 512);
    EXPECT_TRUE(growing.Allocate({300, 300}).has_value());
    growing.ResetLarger();
    EXPECT_EQ(growing.Size(), 512) << "never beyond its largest size";
}

TEST(SpriteCatalogTest, NamesParseAsPanelsPicturesOrNothing) {
    struct Case {
        const char* name;
        bool known;
        bool sliced;
        float radius;
        float outline;
    };
    const Case cases[] = {
        {"rounded", true, true, 20, 0},
        {"rounded/12", true, true, 12, 0},
        {"rounded_outline/8/2", true, true, 8, 2},
        {"pill", true, true, -1, 0},
        {"sign_speed_50", true, false, 0, 0},
        {"sign_speed_5x", false, false, 0, 0},
        {"sign_stop", true, false, 0, 0},
        {"avatar_3", true, false, 0, 0},
        {"avatar_9", false, false, 0, 0},
        {"padlock", true, false, 0, 0},
        {"rounded/abc", false, false, 0, 0},
        {"no_such_sprite", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        engine::SpriteRecipe recipe;
        EXPECT_EQ(engine::ParseSprite(c.name, recipe), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(recipe.sliced, c.sliced) << c.name;
            if (c.sliced) {
                EXPECT_FLOAT_EQ(recipe.radius, c.radius) << c.name;
                EXPECT_FLOAT_EQ(recipe.outline, c.outline) << c.name;
            }
        }
    }
    for (const std::string& name : engine::CatalogueExamples()) {
        engine::SpriteRecipe recipe;
        EXPECT_TRUE(engine::ParseSprite(name, recipe)) << name;
    }
}

TEST(UiPainterTest, PictureRastersGrowInFewSteps) {
    std::set<int> sizes;
    int previous = 0;
    for (float pixels = 1.0f; pixels <= 700.0f; pixels += 0.25f) {
        const int size = engine::PictureRasterSize(pixels);
        EXPECT_GE(size, std::min(static_cast<int>(std::ceil(pixels)), 512));
        EXPECT_LE(size, 512);
        EXPECT_GE(size, previous);
        previous = size;
        sizes.insert(size);
    }
    // An icon that grows from 64 to 256 pixels uses a handful of rasters, not one per size.
    std::set<int> growing;
    for (float pixels = 64.0f; pixels <= 256.0f; pixels += 0.5f) {
        growing.insert(engine::PictureRasterSize(pixels));
    }
    EXPECT_LT(growing.size(), 40u);
    EXPECT_LT(sizes.size(), 120u);
}

}  // namespace
}  // namespace qm::test
