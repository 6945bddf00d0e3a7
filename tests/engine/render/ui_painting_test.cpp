/*
 * Tests the path a UI picture takes to the screen: a sprite name is parsed into a recipe, a raster
 * size is picked for it, and the pixels go into an atlas block that waits for upload. Fonts are
 * covered alongside, since some pictures carry letters. The tests share only the two face paths,
 * and each builds its own atlas, font or painter, so they can run in any order. Inside the atlas
 * tests the order of calls does matter, because allocations, pending blocks and resets build on
 * one another.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/mapped_file.h"
#include "engine/render/ui/font.h"
#include "engine/render/ui/picture_painters.h"
#include "engine/render/ui/sprite_catalog.h"
#include "engine/render/ui/ui_atlas.h"
#include "engine/render/ui/ui_painter.h"

namespace qm::test {
namespace {

// Both faces are read from the machine that runs the tests, so the font test needs them installed
// at these paths.
constexpr const char* kRegularFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Fills an atlas until it refuses, then checks each pair of blocks for overlap. The second half
// grows another atlas step by step and shows which requests fit at each size.
TEST(UiAtlasTest, BlocksDoNotOverlapAndAFullAtlasStartsOver) {
    engine::UiAtlas atlas({256, 256});
    struct Block {
        glm::ivec2 at, size;
    };
    std::vector<Block> blocks;
    while (true) {
        // The sizes cycle with periods 7 and 3, so 21 different shapes come by before one repeats:
        // widths from 10 to 40 and heights from 12 to 30. Block 8, for example, is 10 + 1 * 5 = 15
        // wide and 12 + 2 * 9 = 30 high.
        const glm::ivec2 size(10 + static_cast<int>(blocks.size() % 7) * 5,
                              12 + static_cast<int>(blocks.size() % 3) * 9);
        const std::optional<glm::ivec2> at = atlas.Allocate(size);
        // An empty result is the only way out of the loop, so the test also relies on a full atlas
        // refusing rather than handing out used space.
        if (!at) {
            break;
        }
        blocks.push_back({*at, size});
    }
    // Without a fair number of blocks the pair check below would prove little, or nothing at all
    // if the first request were refused.
    ASSERT_GT(blocks.size(), 20u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_LE(blocks[i].at.x + blocks[i].size.x, 256);
        EXPECT_LE(blocks[i].at.y + blocks[i].size.y, 256);
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            // Two rectangles are apart when one ends at or before the start of the other on at
            // least one axis. Touching edges count as apart: a block at x 0 with width 10 and one
            // at x 10 share no texel.
            const bool apart = blocks[i].at.x + blocks[i].size.x <= blocks[j].at.x ||
                               blocks[j].at.x + blocks[j].size.x <= blocks[i].at.x ||
                               blocks[i].at.y + blocks[i].size.y <= blocks[j].at.y ||
                               blocks[j].at.y + blocks[j].size.y <= blocks[i].at.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    // The generation tells holders of old positions that these no longer apply, so it has to
    // differ after a reset. The 100 by 100 request then shows that the space is free again.
    const uint32_t generation = atlas.Generation();
    atlas.Reset();
    EXPECT_NE(atlas.Generation(), generation);
    EXPECT_TRUE(atlas.Allocate({100, 100}).has_value());

    // Square, then twice as wide as high, then square again.
    engine::UiAtlas growing({256, 256}, 512);
    // 300 exceeds 256 on both axes. At 512 by 256 the width fits but the height still does not,
    // which is why 300 by 200 succeeds there and 300 by 300 has to wait for 512 by 512.
    EXPECT_FALSE(growing.Allocate({300, 300}).has_value());
    growing.ResetLarger();
    EXPECT_EQ(growing.Size(), glm::ivec2(512, 256));
    EXPECT_FALSE(growing.Allocate({300, 300}).has_value());
    EXPECT_TRUE(growing.Allocate({300, 200}).has_value());
    growing.ResetLarger();
    EXPECT_EQ(growing.Size(), glm::ivec2(512, 512));
    EXPECT_TRUE(growing.IsLargest());
    EXPECT_TRUE(growing.Allocate({300, 300}).has_value());
    growing.ResetLarger();
    EXPECT_EQ(growing.Size(), glm::ivec2(512, 512)) << "never beyond its largest size";
}

// The atlas keeps no picture of its own: what is written waits for the upload with its transparent
// gutter, and is let go once uploaded or when the atlas starts over.
TEST(UiAtlasTest, WrittenBlocksWaitForTheUploadWithTheirGutter) {
    engine::UiAtlas atlas({64, 32});
    ASSERT_EQ(atlas.PendingBlocks().size(), 1u) << "the white texels";
    // Drops the white texels that a new atlas queues by itself, so that the block written below is
    // the only one pending.
    atlas.ClearPending();
    EXPECT_TRUE(atlas.PendingBlocks().empty());
    EXPECT_TRUE(atlas.PendingBytes().empty());

    const std::optional<glm::ivec2> at = atlas.Allocate({3, 2});
    ASSERT_TRUE(at.has_value());
    const engine::UiAtlas::Texels texels = atlas.Write(*at, {3, 2});
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Fills all four channels of a texel with one value, running from 10 at the top left
            // to 60 at the bottom right. No written texel is 0, so none can be mistaken for
            // gutter.
            std::fill_n(texels.At(x, y), 4, static_cast<uint8_t>(10 * (y * 3 + x + 1)));
        }
    }
    ASSERT_EQ(atlas.PendingBlocks().size(), 1u);
    const engine::UiAtlas::Block& block = atlas.PendingBlocks().front();
    // The pending block is one texel larger on each side than what was asked for: 3 by 2 becomes 5
    // by 4, and its corner lies one texel up and left of the allocated position.
    EXPECT_EQ(block.at, *at - glm::ivec2(1));
    EXPECT_EQ(block.size, glm::ivec2(5, 4));
    const uint8_t* bytes = atlas.PendingBytes().data() + block.offset;
    const auto texel = [&](int x, int y) {
        // Rows are packed at the block's own width of 5 texels, not the atlas's 64, with 4 bytes
        // per texel. Only the first channel is compared.
        return bytes[(static_cast<size_t>(y) * 5 + static_cast<size_t>(x)) * 4];
    };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool gutter = x == 0 || y == 0 || x == 4 || y == 3;
            // Inside the gutter the coordinates are shifted by one against the writing loop: block
            // texel (3, 2) is written texel (2, 1), and both formulas give 60.
            EXPECT_EQ(texel(x, y), gutter ? 0 : 10 * ((y - 1) * 3 + x)) << x << "," << y;
        }
    }
    // The next block begins past this one's gutter: uploads never overwrite each other.
    const std::optional<glm::ivec2> next = atlas.Allocate({2, 2});
    ASSERT_TRUE(next.has_value());
    // The next position is that of its content, so its own gutter starts one texel earlier, and
    // that is what must clear the first block.
    EXPECT_GE(next->x - 1, block.at.x + block.size.x);

    atlas.Reset();
    ASSERT_EQ(atlas.PendingBlocks().size(), 1u) << "only the white texels of the new generation";
    // Scaling by the atlas size turns the UV into texels. It must lie strictly inside the white
    // block's gutter, or sampling there would blend in transparent texels.
    const glm::vec2 white = atlas.WhiteUv() * glm::vec2(atlas.Size());
    const engine::UiAtlas::Block& whiteBlock = atlas.PendingBlocks().front();
    EXPECT_GT(white.x, static_cast<float>(whiteBlock.at.x + 1));
    EXPECT_LT(white.x, static_cast<float>(whiteBlock.at.x + whiteBlock.size.x - 1));
    // Skips one full row and one texel of gutter to reach the first texel inside.
    EXPECT_EQ(atlas.PendingBytes()[whiteBlock.offset + (static_cast<size_t>(whiteBlock.size.x) + 1) * 4],
              255);
}

// The UI's fonts are mapped from their files; what cannot be read or is not a font falls back.
TEST(UiFontTest, MappedFacesLoadAndAnUnreadableFaceFallsBack) {
    std::optional<engine::MappedFile> regular = engine::MappedFile::Open(kRegularFace);
    ASSERT_TRUE(regular.has_value()) << "the system's DejaVu Sans (fonts-dejavu-core)";
    engine::Font font;
    ASSERT_TRUE(font.Load(std::move(*regular)));
    // A proportional face gives W far more room than i, so the ratio shows that real glyph widths
    // were loaded, not one fixed advance.
    EXPECT_GT(font.LineWidth("WWWW", 40.0f), 2.5f * font.LineWidth("iiii", 40.0f));

    // Covers no bytes, a short text and 64 zero bytes. A failed load must also leave the font
    // reporting itself as not loaded.
    for (const std::string& bytes : {std::string(), std::string("not a font"), std::string(64, '\0')}) {
        engine::Font broken;
        EXPECT_FALSE(broken.Load(engine::MappedFile(bytes))) << bytes.size();
        EXPECT_FALSE(broken.IsLoaded());
    }
    engine::Font none;
    EXPECT_FALSE(none.Load(engine::MappedFile()));

    // A bold face that is no font: pictures letter with the regular one.
    engine::UiPainter painter(*engine::MappedFile::Open(kRegularFace),
                              engine::MappedFile(std::string("junk")));
    ASSERT_TRUE(painter.HasFont());
    // The addresses are compared because the fallback hands out the very same font object, not a
    // second copy of the regular face.
    EXPECT_EQ(&painter.BoldFont(), &painter.TextFont());
    engine::UiPainter withBold(*engine::MappedFile::Open(kRegularFace), *engine::MappedFile::Open(kBoldFace));
    EXPECT_NE(&withBold.BoldFont(), &withBold.TextFont());
    EXPECT_TRUE(withBold.BoldFont().IsLoaded());
    // No regular face at all: the UI draws no text and measures with its estimate.
    engine::UiPainter faceless{engine::MappedFile(), engine::MappedFile()};
    EXPECT_FALSE(faceless.HasFont());

    EXPECT_TRUE(engine::IsLetteredPicture("sign_stop"));
    EXPECT_TRUE(engine::IsLetteredPicture("sign_speed_50"));
    EXPECT_FALSE(engine::IsLetteredPicture("info"));
}

// Known rows that are sliced have radius and outline compared as well. For the other rows those
// two numbers are only filler and are never read.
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
    // Each name the catalogue offers as an example must parse, so an example added without a
    // matching parser rule fails here.
    for (const std::string& name : engine::CatalogueExamples()) {
        engine::SpriteRecipe recipe;
        EXPECT_TRUE(engine::ParseSprite(name, recipe)) << name;
    }
}

TEST(UiPainterTest, PictureRastersGrowInFewSteps) {
    std::set<int> sizes;
    int previous = 0;
    // Steps of a quarter are exact in a float, so the loop hits its bounds without drift. It runs
    // past 512 to cover the cap as well.
    for (float pixels = 1.0f; pixels <= 700.0f; pixels += 0.25f) {
        const int size = engine::PictureRasterSize(pixels);
        // A raster is never smaller than the pixels it has to cover, up to the cap: 100.25 needs
        // at least 101, while 600 is held to exactly 512 by this check and the next.
        EXPECT_GE(size, std::min(static_cast<int>(std::ceil(pixels)), 512));
        EXPECT_LE(size, 512);
        // Sizes must not shrink as the picture grows, or a growing icon would lose sharpness on
        // the way.
        EXPECT_GE(size, previous);
        previous = size;
        sizes.insert(size);
    }
    // An icon that grows from 64 to 256 pixels uses a handful of rasters, not one per size.
    std::set<int> growing;
    // Tries 385 sizes, which must share fewer than 40 rasters.
    for (float pixels = 64.0f; pixels <= 256.0f; pixels += 0.5f) {
        growing.insert(engine::PictureRasterSize(pixels));
    }
    EXPECT_LT(growing.size(), 40u);
    EXPECT_LT(sizes.size(), 120u);
}

}  // namespace
}  // namespace qm::test
