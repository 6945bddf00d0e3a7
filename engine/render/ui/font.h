#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/platform/mapped_file.h"
#include "engine/ui/layout/text_metrics.h"

namespace qm::engine {

class UiAtlas;

// A TrueType font: real metrics for the UI's layout (sizes in any unit: they scale with the
// font size) and glyph bitmaps rasterized at the exact pixel size they are shown at, so text is crisp
// in every window size.
class Font final : public TextMetrics {
  public:
    struct Glyph {
        glm::ivec2 atlas{0};   // top-left texel in the atlas
        glm::ivec2 size{0};    // bitmap size in pixels (zero for blanks)
        glm::ivec2 offset{0};  // bitmap's top-left relative to the pen on the baseline (y down)
        float advance = 0.0f;  // pixels
    };

    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Keeps the font file's bytes. False when they are not a font.
    bool Load(MappedFile bytes);
    bool IsLoaded() const { return _loaded; }

    float LineWidth(std::string_view line, float fontSize) const override;
    float LineHeight(float fontSize) const override;
    // Baseline below the top of a line, at `fontSize`.
    float Ascent(float fontSize) const;
    // Kerning between two code points at `fontSize` (usually negative or zero).
    float Kerning(uint32_t left, uint32_t right, float fontSize) const;

    // The glyph of `codepoint` at `pixelSize`, rasterized into `atlas` on first use; null when the
    // atlas is full (reset it and ask again next frame).
    const Glyph* GetGlyph(uint32_t codepoint, int pixelSize, UiAtlas& atlas);

    // Draws `text` on one line into an RGBA premultiplied `target` (size w×h, rows from the top) with
    // its baseline at `baseline` (pixels) — used to letter procedural sprites.
    void Stamp(std::string_view text, float pixelSize, glm::vec2 baseline, glm::vec4 color, uint8_t* target,
               glm::ivec2 targetSize) const;

  private:
    float Scale(float fontSize) const;

    struct Impl;
    std::unique_ptr<Impl> _impl;
    MappedFile _bytes;
    bool _loaded = false;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    uint32_t _generation = 0;
};

// Next code point of UTF-8 `text` from `i` (advanced past it); U+FFFD for a bad sequence.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace qm::engine
