#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/mapped_file.h"
#include "engine/render/ui/font.h"
#include "engine/render/ui/sprite_catalog.h"
#include "engine/render/ui/ui_atlas.h"
#include "engine/render/ui/ui_draw_list.h"

namespace qm::engine {

class Image;
class Text;
struct UiDrawItem;

// Turns the UI system's draw items into atlas-textured quads: images (plain, procedural
// pictures, sliced panels; horizontal, vertical and radial fills), and text laid out exactly as the
// layout measured it, with glyphs rasterized at their on-screen pixel size. Clip rectangles become
// batches. CPU only: the graphics backend uploads the atlas and draws the list.
class UiPainter {
  public:
    // Font files; an empty or broken bold face falls back to the regular one. The bold face is read
    // when a picture first needs it.
    UiPainter(MappedFile regularFont, MappedFile boldFont);

    // Real metrics for the UI layout (the regular face).
    const Font& TextFont() const { return _regular; }
    bool HasFont() const { return _regular.IsLoaded(); }
    // The face pictures letter with: the bold one, or the regular one when the bold cannot be read.
    const Font& BoldFont();
    UiAtlas& Atlas() { return _atlas; }

    const UiDrawList& Paint(const std::vector<UiDrawItem>& items);
    const UiDrawList& List() const { return _list; }

  private:
    struct Cell {
        glm::ivec2 texel{0};
        glm::ivec2 size{0};
    };
    struct LocalQuad {
        glm::vec2 lo, hi;      // local space, y up
        glm::vec2 uvLo, uvHi;  // texture coordinates at lo and hi
    };

    bool PaintAll(const std::vector<UiDrawItem>& items);
    bool PaintImage(const UiDrawItem& item, const Image& image);
    bool PaintText(const UiDrawItem& item, const Text& text);
    const Cell* PictureCell(std::string_view name, const SpriteRecipe& recipe, glm::ivec2 pixels);
    const Cell* PanelCell(const SpriteRecipe& recipe, int radius, int outline);
    const Cell* Store(const std::string& key, glm::ivec2 size, const std::vector<uint8_t>& rgba);
    void EmitQuads(const std::vector<LocalQuad>& quads, const glm::mat4& toScreen, uint32_t color);
    // Keeps the part of every quad inside [lo, hi] (local space), interpolating texture coordinates.
    void ClipQuads(glm::vec2 lo, glm::vec2 hi);
    void EmitRadial(const LocalQuad& quad, const Image& image, const glm::mat4& toScreen, uint32_t color);
    void WrapLines(const Text& text, float width);

    Font _regular;
    Font _bold;
    std::optional<MappedFile> _boldFile;
    // The consent window at 1280×720 fills under a third of 512×256 (0.5 MiB in the driver); a
    // fuller screen starts it over larger.
    UiAtlas _atlas{{512, 256}};
    UiDrawList _list;
    std::unordered_map<std::string, Cell> _cells;
    uint32_t _cellsGeneration = 0;
    std::vector<LocalQuad> _quads;
    std::vector<std::string_view> _lines;
};

// A raster size for a picture shown `pixels` large: rounded up in steps of about 6 %, so a picture
// that animates its size reuses a few rasters instead of making one per frame; at most 512.
int PictureRasterSize(float pixels);

}  // namespace qm::engine
