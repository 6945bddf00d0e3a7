/*
 * Measures UTF-8 text and turns it into pixels with stb_truetype, working in font units that Scale
 * converts to pixels. Load has to succeed first; until then the measurements are rough estimates
 * from the font size and nothing is drawn. Drawing has two paths: GetGlyph rasterizes into a
 * shared atlas and remembers the result, while Stamp blends straight into a caller's buffer and
 * keeps nothing. Both the measuring and the stamping loops step through text with NextCodepoint.
 */
#include "engine/render/ui/font.h"

#include <algorithm>
#include <cmath>

#include <stb_truetype.h>

#include "engine/platform/mapped_file.h"
#include "engine/render/ui/ui_atlas.h"

namespace qm::engine {

// The info refers into the bytes the Font holds, so those must live as long as it is used. The
// three metrics are in unscaled font units.
struct Font::Impl {
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

// Needs i below text.size(), and consumes at least one byte, so loops over text end. E2 82 AC
// gives 2, then 0x82, then 0x20AC as each following byte adds six bits.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t first = byte(i++);
    if (first < 0x80) {
        return first;
    }
    int extra = 0;
    uint32_t cp = 0;
    if ((first & 0xe0) == 0xc0) {
        extra = 1;
        cp = first & 0x1f;
    } else if ((first & 0xf0) == 0xe0) {
        extra = 2;
        cp = first & 0x0f;
    } else if ((first & 0xf8) == 0xf0) {
        extra = 3;
        cp = first & 0x07;
    } else {
        return 0xfffd;
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed: it may start the next character, so one cut sequence
        // does not swallow the letter after it.
        if (i >= text.size() || (byte(i) & 0xc0) != 0x80) {
            return 0xfffd;
        }
        cp = (cp << 6) | (byte(i++) & 0x3f);
    }
    return cp;
}

Font::Font() : _impl(std::make_unique<Impl>()) {}

Font::~Font() = default;

bool Font::Load(MappedFile bytes) {
    // The bytes move into the member before any pointer is taken, because stb_truetype keeps that
    // pointer. Cached glyphs go too, as they came from the previous font.
    _bytes = std::move(bytes);
    _glyphs.clear();
    // stb_truetype reads the tables' headers without checking them against the size: too short a file
    // is not a font.
    constexpr size_t kSmallestFont = 12;
    const std::string_view view = _bytes.Bytes();
    const auto* data = reinterpret_cast<const unsigned char*>(view.data());
    const int offset = view.size() >= kSmallestFont ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    _loaded = offset >= 0 && stbtt_InitFont(&_impl->info, data, offset) != 0;
    if (_loaded) {
        stbtt_GetFontVMetrics(&_impl->info, &_impl->ascent, &_impl->descent, &_impl->lineGap);
    }
    return _loaded;
}

// Maps the em square, not the ascent-to-descent height, to fontSize: 1000 units per em at 20 gives
// 0.02. It reads the font info, so callers check _loaded first.
float Font::Scale(float fontSize) const {
    return stbtt_ScaleForMappingEmToPixels(&_impl->info, fontSize);
}

float Font::LineHeight(float fontSize) const {
    if (!_loaded) {
        return fontSize * 1.2f;
    }
    // Descent is normally negative, so subtracting it adds height: 800, -200 and a gap of 90 make
    // 1090 units.
    return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * Scale(fontSize);
}

float Font::Ascent(float fontSize) const {
    return _loaded ? static_cast<float>(_impl->ascent) * Scale(fontSize) : fontSize;
}

float Font::Kerning(uint32_t left, uint32_t right, float fontSize) const {
    if (!_loaded) {
        return 0.0f;
    }
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(left), static_cast<int>(right))) *
           Scale(fontSize);
}

float Font::LineWidth(std::string_view line, float fontSize) const {
    if (!_loaded) {
        // Half the font size per byte, not per character: four bytes at size 20 give 40.
        return static_cast<float>(line.size()) * fontSize * 0.5f;
    }
    // Units are summed as integers and scaled once at the end, so the width grows in proportion to
    // the font size without rounding per glyph.
    int units = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < line.size();) {
        const uint32_t cp = NextCodepoint(line, i);
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&_impl->info, static_cast<int>(cp), &advance, &bearing);
        units += advance;
        if (previous) {
            units +=
                stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(previous), static_cast<int>(cp));
        }
        previous = cp;
    }
    return static_cast<float>(units) * Scale(fontSize);
}

// The returned pointer stays valid while other glyphs are added, since an unordered_map does not
// move its elements, but not past a Load or a change of atlas generation.
const Font::Glyph* Font::GetGlyph(uint32_t codepoint, int pixelSize, UiAtlas& atlas) {
    if (!_loaded) {
        return nullptr;
    }
    // A new generation means the stored atlas positions no longer hold, so every glyph is
    // rasterized again on demand.
    if (_generation != atlas.Generation()) {
        _glyphs.clear();
        _generation = atlas.Generation();
    }
    // The code point sits above 16 bits of pixel size: 'A' (0x41) at 32 pixels gives 0x410020.
    const uint64_t key = (static_cast<uint64_t>(codepoint) << 16) | static_cast<uint64_t>(pixelSize & 0xffff);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) {
        return &it->second;
    }
    const float scale = Scale(static_cast<float>(pixelSize));
    Glyph glyph;
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&_impl->info, static_cast<int>(codepoint), &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&_impl->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    glyph.size = {std::max(0, x1 - x0), std::max(0, y1 - y0)};
    glyph.offset = {x0, y0};
    // Blanks such as a space take no atlas room but are still cached for their advance.
    if (glyph.size.x > 0 && glyph.size.y > 0) {
        const std::optional<glm::ivec2> at = atlas.Allocate(glyph.size);
        // Nothing is cached on failure, so a later call tries again.
        if (!at) {
            return nullptr;
        }
        glyph.atlas = *at;
        std::vector<unsigned char> coverage(static_cast<size_t>(glyph.size.x * glyph.size.y));
        stbtt_MakeCodepointBitmap(&_impl->info, coverage.data(), glyph.size.x, glyph.size.y, glyph.size.x,
                                  scale, scale, static_cast<int>(codepoint));
        const UiAtlas::Texels texels = atlas.Write(*at, glyph.size);
        for (int y = 0; y < glyph.size.y; ++y) {
            for (int x = 0; x < glyph.size.x; ++x) {
                const unsigned char c = coverage[static_cast<size_t>(y) * static_cast<size_t>(glyph.size.x) +
                                                 static_cast<size_t>(x)];
                uint8_t* p = texels.At(x, y);
                // The same coverage in all four channels is white premultiplied by its alpha.
                p[0] = p[1] = p[2] = p[3] = c;
            }
        }
    }
    return &_glyphs.emplace(key, glyph).first->second;
}

void Font::Stamp(std::string_view text, float pixelSize, glm::vec2 baseline, glm::vec4 color, uint8_t* target,
                 glm::ivec2 targetSize) const {
    if (!_loaded) {
        return;
    }
    const float scale = Scale(pixelSize);
    float penX = baseline.x;
    uint32_t previous = 0;
    std::vector<unsigned char> coverage;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (previous) {
            penX += Kerning(previous, cp, pixelSize);
        }
        previous = cp;
        // The pen's fraction goes into the rasterizer and its whole part into `left`: 10.75 gives
        // a shift of 0.75 from pixel 10. The baseline is rounded instead, so glyphs share one
        // pixel row.
        const float shiftX = penX - std::floor(penX);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&_impl->info, static_cast<int>(cp), scale, scale, shiftX, 0.0f,
                                            &x0, &y0, &x1, &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        if (w > 0 && h > 0) {
            coverage.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            stbtt_MakeCodepointBitmapSubpixel(&_impl->info, coverage.data(), w, h, w, scale, scale, shiftX,
                                              0.0f, static_cast<int>(cp));
            const int left = static_cast<int>(std::floor(penX)) + x0;
            const int top = static_cast<int>(std::lround(baseline.y)) + y0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int tx = left + x;
                    const int ty = top + y;
                    // Clipped pixel by pixel, so text that runs over an edge is cut there rather
                    // than dropped.
                    if (tx < 0 || ty < 0 || tx >= targetSize.x || ty >= targetSize.y) {
                        continue;
                    }
                    const float a =
                        color.a *
                        static_cast<float>(coverage[static_cast<size_t>(y) * static_cast<size_t>(w) +
                                                    static_cast<size_t>(x)]) /
                        255.0f;
                    uint8_t* p = target + (static_cast<size_t>(ty) * static_cast<size_t>(targetSize.x) +
                                           static_cast<size_t>(tx)) *
                                              4;
                    for (int k = 0; k < 3; ++k) {
                        // Source-over blending: `color` is not premultiplied, so it is multiplied
                        // by `a` here. White at a = 0.5 over 100 gives 127.5 + 50, rounded to 178.
                        // Channels must lie in 0 to 1 to fit a byte.
                        p[k] = static_cast<uint8_t>(
                            std::lround(color[k] * a * 255.0f + static_cast<float>(p[k]) * (1.0f - a)));
                    }
                    p[3] =
                        static_cast<uint8_t>(std::lround(a * 255.0f + static_cast<float>(p[3]) * (1.0f - a)));
                }
            }
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&_impl->info, static_cast<int>(cp), &advance, &bearing);
        penX += static_cast<float>(advance) * scale;
    }
}

}  // namespace qm::engine
