/*
 * Turns the frame's draw items into textured quads and fans in one draw list. Paint runs PaintAll,
 * which sends each item to PaintImage or PaintText; these look up pictures and glyphs by pixel
 * size and rasterize them into the atlas on first use. A false result means that the atlas had no
 * room, and it travels up to Paint, which empties the atlas and paints every item again. The whole
 * list must be redone then, because the quads already emitted hold texture coordinates of the old
 * generation.
 */
#include "engine/render/ui/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "engine/render/ui/picture_painters.h"
#include "engine/render/ui/vector_canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_item.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

namespace {

// Longest side of a rasterized picture in texels; a larger one on screen is stretched from this.
constexpr int kMaxPicture = 512;

uint32_t ColorOf(const Graphic& g) {
    const Color c = g.FinalColor();
    return PackPremultiplied(c.r, c.g, c.b, c.a);
}

float PixelsPerUnit(const glm::mat4& m) {
    // The length of the first column is the horizontal scale, which is used for both axes. The
    // lower bound keeps later divisions by it finite.
    return std::max(glm::length(glm::vec2(m[0])), 1e-4f);
}

bool IsAxisAligned(const glm::mat4& m) {
    return std::abs(m[0][1]) < 1e-5f && std::abs(m[1][0]) < 1e-5f;
}

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, glm::vec2 t) {
    return a + (b - a) * t;
}

// Where a ray from the centre at `angle` (radians, 0 = right, counter-clockwise) leaves a rectangle
// of half size `half`.
glm::vec2 RayToEdge(float angle, glm::vec2 half) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    // An axis the ray does not move along gets a huge distance, so the other one decides. With
    // half size (50, 20) and angle 0 the distances are 50 and 1e9, and the ray leaves at (50, 0).
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
    return d * std::min(tx, ty);
}

float StartAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Right:
            return 0.0f;
        case FillOrigin::Top:
            return glm::half_pi<float>();
        case FillOrigin::Left:
            return glm::pi<float>();
        case FillOrigin::Bottom:
            return -glm::half_pi<float>();
    }
    return 0.0f;
}

}  // namespace

int PictureRasterSize(float pixels) {
    const float s = std::clamp(pixels, 1.0f, static_cast<float>(kMaxPicture));
    if (s <= 16.0f) {
        return static_cast<int>(std::ceil(s));
    }
    // Rounds up to one of 16 sizes per doubling, so a picture that grows in an animation reuses
    // cells instead of adding one for every pixel. For 101, log2 rounds down to 6 and the step is
    // 4, giving 104; for 300 the step is 16, giving 304.
    const float step = std::exp2(std::floor(std::log2(s)) - 4.0f);
    return std::min(kMaxPicture, static_cast<int>(std::ceil(s / step) * step));
}

UiPainter::UiPainter(MappedFile regularFont, MappedFile boldFont) : _boldFile(std::move(boldFont)) {
    _regular.Load(std::move(regularFont));
    // Points at this object's own atlas; PlainQuadOverPicture compares against its white texel and
    // refuses a list without one.
    _list.atlas = &_atlas;
}

const Font& UiPainter::BoldFont() {
    // Opened when a picture first letters something (a road sign): most screens never do, and
    // reading a face's tables brings a few hundred kilobytes of it into memory.
    if (_boldFile) {
        _bold.Load(std::move(*_boldFile));
        // Dropping the file makes this a single attempt: if loading fails, later calls go on
        // returning the regular face.
        _boldFile.reset();
    }
    return _bold.IsLoaded() ? _bold : _regular;
}

const UiDrawList& UiPainter::Paint(const std::vector<UiDrawItem>& items) {
    if (!PaintAll(items)) {
        // The atlas ran full: start it over with only what this frame shows (pictures of sizes an
        // animation went through, screens left behind), larger while that does not fit or leaves
        // under a quarter of it for what comes next.
        _atlas.Reset();
        // PaintAll stands first in the condition so that every reset, the last one included, is
        // followed by a repaint. At the largest size the loop ends even if items are left over,
        // and the list then stops at the first one that did not fit.
        while ((!PaintAll(items) || _atlas.Filled() > 0.75f) && !_atlas.IsLargest()) {
            _atlas.ResetLarger();
        }
    }
    return _list;
}

bool UiPainter::PaintAll(const std::vector<UiDrawItem>& items) {
    _list.Clear();
    // Cells of an earlier generation point at texels that now belong to other pictures. Checking
    // here is enough, since the atlas is reset only between passes.
    if (_cellsGeneration != _atlas.Generation()) {
        _cells.clear();
        _cellsGeneration = _atlas.Generation();
    }
    for (const UiDrawItem& item : items) {
        // Skipped before SetClip, so invisible items do not split batches.
        if (!item.graphic || !item.rect || item.graphic->FinalColor().a <= 0.0f) {
            continue;
        }
        _list.SetClip(item.clipped, item.clip);
        bool ok = true;
        // The kind decides the cast, so whatever is not an Image is taken to be a Text.
        if (item.graphic->Kind() == GraphicKind::Image) {
            ok = PaintImage(item, static_cast<const Image&>(*item.graphic));
        } else {
            ok = PaintText(item, static_cast<const Text&>(*item.graphic));
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

const UiPainter::Cell* UiPainter::Store(const std::string& key, glm::ivec2 size,
                                        const std::vector<uint8_t>& rgba) {
    // Expects `rgba` as tightly packed rows, size.x * 4 bytes each. Returns null when the atlas is
    // full, with nothing added to the cache.
    const std::optional<glm::ivec2> at = _atlas.Allocate(size);
    if (!at) {
        return nullptr;
    }
    const UiAtlas::Texels texels = _atlas.Write(*at, size);
    for (int y = 0; y < size.y; ++y) {
        std::memcpy(texels.At(0, y), rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(size.x) * 4,
                    static_cast<size_t>(size.x) * 4);
    }
    return &_cells.emplace(key, Cell{*at, size}).first->second;
}

const UiPainter::Cell* UiPainter::PictureCell(std::string_view name, const SpriteRecipe& recipe,
                                              glm::ivec2 pixels) {
    // One cell per name and raster size, such as "star@64x64". The tint is left out because it
    // goes into the vertex colours, so differently coloured copies share a cell.
    const std::string key = fmt::format("{}@{}x{}", name, pixels.x, pixels.y);
    if (auto it = _cells.find(key); it != _cells.end()) {
        return &it->second;
    }
    VectorCanvas canvas(pixels, recipe.design);
    // BoldFont is called only for lettered pictures, as the call itself loads the face.
    DrawPicture(name, canvas, IsLetteredPicture(name) ? BoldFont() : _regular);
    return Store(key, pixels, canvas.Rgba());
}

const UiPainter::Cell* UiPainter::PanelCell(const SpriteRecipe& recipe, int radius, int outline) {
    // Keyed by the resolved pixel sizes and not by the name, so a "pill" and a "rounded" that come
    // to the same radius share a cell. The "s" keeps shadows apart from hard panels.
    const std::string key = fmt::format("panel{}/{}/{}", recipe.soft ? "s" : "", radius, outline);
    if (auto it = _cells.find(key); it != _cells.end()) {
        return &it->second;
    }
    // Two corners of radius + 1 texels with a single texel between them to stretch: radius 10
    // gives a side of 23.
    const int side = 2 * (radius + 1) + 1;
    VectorCanvas canvas({side, side}, glm::vec2(static_cast<float>(side)));
    DrawPanel(recipe, static_cast<float>(radius), static_cast<float>(outline), canvas);
    return Store(key, {side, side}, canvas.Rgba());
}

void UiPainter::EmitQuads(const std::vector<LocalQuad>& quads, const glm::mat4& m, uint32_t color) {
    for (const LocalQuad& q : quads) {
        // Drops the empty and inverted quads that ClipQuads leaves for parts outside the filled
        // area.
        if (q.hi.x <= q.lo.x || q.hi.y <= q.lo.y) {
            continue;
        }
        // Corners and texture coordinates go round in the same order, as AddQuad expects.
        const glm::vec2 corners[4] = {q.lo, {q.hi.x, q.lo.y}, q.hi, {q.lo.x, q.hi.y}};
        const glm::vec2 uvs[4] = {q.uvLo, {q.uvHi.x, q.uvLo.y}, q.uvHi, {q.uvLo.x, q.uvHi.y}};
        glm::vec2 screen[4];
        for (int i = 0; i < 4; ++i) {
            screen[i] = glm::vec2(m * glm::vec4(corners[i], 0.0f, 1.0f));
        }
        _list.AddQuad(screen, uvs, color);
    }
}

void UiPainter::ClipQuads(glm::vec2 lo, glm::vec2 hi) {
    for (LocalQuad& q : _quads) {
        const glm::vec2 size = q.hi - q.lo;
        const glm::vec2 newLo = glm::max(q.lo, lo);
        const glm::vec2 newHi = glm::min(q.hi, hi);
        // Texture coordinates are cut in the same proportion as the quad, so the picture is
        // cropped and not squeezed. A quad from 0 to 10 cut at 4 keeps the first 0.4 of its
        // texture range. The lower bound on the size avoids dividing by zero for a flat quad.
        const glm::vec2 tLo = (newLo - q.lo) / glm::max(size, glm::vec2(1e-6f));
        const glm::vec2 tHi = (newHi - q.lo) / glm::max(size, glm::vec2(1e-6f));
        const glm::vec2 uvLo = Lerp(q.uvLo, q.uvHi, tLo);
        const glm::vec2 uvHi = Lerp(q.uvLo, q.uvHi, tHi);
        q = LocalQuad{newLo, newHi, uvLo, uvHi};
    }
}

void UiPainter::EmitRadial(const LocalQuad& q, const Image& image, const glm::mat4& m, uint32_t color) {
    const float fill = image.ClampedFill();
    const glm::vec2 centre = (q.lo + q.hi) * 0.5f;
    const glm::vec2 half = (q.hi - q.lo) * 0.5f;
    const float start = StartAngle(image.fillOrigin);
    // Negative means clockwise. A quarter fill clockwise from the top starts at pi/2 and ends at
    // 0; on a square it passes the corner at pi/4, so the fan is the centre plus three edge
    // points.
    const float sweep = (image.fillClockwise ? -1.0f : 1.0f) * fill * glm::two_pi<float>();
    // The slice's outline follows the rectangle's edges: points where the sweep crosses a corner.
    std::vector<float> angles{start};
    const float corner = std::atan2(half.y, half.x);
    const float corners[4] = {corner, glm::pi<float>() - corner, glm::pi<float>() + corner,
                              glm::two_pi<float>() - corner};
    // The corner angles lie between 0 and two pi, but a full sweep may reach down to -2.5 pi
    // (clockwise from the bottom) or up to 3 pi (counter-clockwise from the left), so copies in
    // neighbouring turns are tried too.
    for (int turn = -2; turn <= 2; ++turn) {
        for (float c : corners) {
            const float a = c + static_cast<float>(turn) * glm::two_pi<float>();
            if ((sweep < 0.0f && a < start && a > start + sweep) ||
                (sweep > 0.0f && a > start && a < start + sweep)) {
                angles.push_back(a);
            }
        }
    }
    angles.push_back(start + sweep);
    // The corners were found in no useful order. A fan needs its points in sequence, running from
    // the start angle in the direction of the sweep.
    std::sort(angles.begin(), angles.end());
    if (sweep < 0.0f) {
        std::reverse(angles.begin(), angles.end());
    }
    std::vector<glm::vec2> positions{glm::vec2(m * glm::vec4(centre, 0.0f, 1.0f))};
    std::vector<glm::vec2> uvs{(q.uvLo + q.uvHi) * 0.5f};
    for (float a : angles) {
        const glm::vec2 local = centre + RayToEdge(a, half);
        positions.emplace_back(m * glm::vec4(local, 0.0f, 1.0f));
        // Taken from where the point lies in the rectangle, so the visible slice shows the picture
        // undistorted.
        uvs.push_back(Lerp(q.uvLo, q.uvHi, (local - q.lo) / glm::max(q.hi - q.lo, glm::vec2(1e-6f))));
    }
    _list.AddFan(positions, uvs, color);
}

bool UiPainter::PaintImage(const UiDrawItem& item, const Image& image) {
    const float fill = image.ClampedFill();
    if (fill <= 0.0f) {
        return true;
    }
    const Rect& r = item.rect->LocalRect();
    const glm::mat4& m = item.rect->PassMatrix();
    const float ppu = PixelsPerUnit(m);
    const glm::vec2 lo = r.min;
    const glm::vec2 hi = r.Max();
    const glm::vec2 pixels = r.size * ppu;
    // Stays right for the whole call, since only Paint resizes the atlas, between passes.
    const glm::vec2 atlasSize(_atlas.Size());
    _quads.clear();
    SpriteRecipe recipe;
    if (image.sprite.empty() || !ParseSprite(image.sprite, recipe)) {
        // An image with no sprite or an unknown one becomes a flat rectangle in its own colour.
        _quads.push_back(LocalQuad{lo, hi, _atlas.WhiteUv(), _atlas.WhiteUv()});
    } else if (recipe.sliced) {
        // Leaves one pixel for the rim: in a rectangle of 100 × 40 pixels the largest radius is
        // 19, and the two 20-pixel borders then fill the height exactly.
        const int maxRadius =
            std::max(0, static_cast<int>(std::floor(std::min(pixels.x, pixels.y) * 0.5f)) - 1);
        const float wanted = recipe.radius < 0.0f ? static_cast<float>(maxRadius) : recipe.radius * ppu;
        // The cap of 200 pixels limits a panel's cell to 403 texels a side, however large the
        // rectangle.
        const int radius = std::clamp(static_cast<int>(std::lround(wanted)), 0, std::min(maxRadius, 200));
        // A requested outline is at least one pixel wide, so it does not vanish at small scales.
        const int outline =
            recipe.outline > 0.0f ? std::max(1, static_cast<int>(std::lround(recipe.outline * ppu))) : 0;
        const Cell* cell = PanelCell(recipe, radius, outline);
        if (!cell) {
            return false;
        }
        const float b = static_cast<float>(radius + 1);
        // Back in local units, and at most half the shorter side so that opposite borders do not
        // cross.
        const float border = std::min(b / ppu, std::min(r.size.x, r.size.y) * 0.5f);
        const float xs[4] = {lo.x, lo.x + border, hi.x - border, hi.x};
        const float ys[4] = {lo.y, lo.y + border, hi.y - border, hi.y};
        const glm::vec2 t(cell->texel);
        // With radius 10, `b` is 11 and the cuts fall at 0, 11, 12 and 23, so the middle column
        // stretches a single texel. The v values run the other way because local y points up while
        // atlas rows go down.
        const float us[4] = {t.x, t.x + b, t.x + b + 1.0f, t.x + 2.0f * b + 1.0f};
        const float vs[4] = {t.y + 2.0f * b + 1.0f, t.y + b + 1.0f, t.y + b, t.y};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                _quads.push_back(LocalQuad{{xs[i], ys[j]},
                                           {xs[i + 1], ys[j + 1]},
                                           glm::vec2(us[i], vs[j]) / atlasSize,
                                           glm::vec2(us[i + 1], vs[j + 1]) / atlasSize});
            }
        }
    } else {
        const glm::ivec2 raster(PictureRasterSize(pixels.x), PictureRasterSize(pixels.y));
        // The raster may be a little larger than the picture on screen, such as 104 texels for 101
        // pixels; the quad keeps the rectangle's size and the texture is scaled to it.
        const Cell* cell = PictureCell(image.sprite, recipe, raster);
        if (!cell) {
            return false;
        }
        const glm::vec2 t(cell->texel);
        _quads.push_back(LocalQuad{lo, hi, glm::vec2(t.x, t.y + static_cast<float>(cell->size.y)) / atlasSize,
                                   glm::vec2(t.x + static_cast<float>(cell->size.x), t.y) / atlasSize});
    }
    const uint32_t color = ColorOf(image);
    if (fill < 1.0f) {
        const glm::vec2 size = r.size * fill;
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                // Cuts the finished quads, so a partly filled panel keeps its corner size and
                // simply ends at the cut. With width 200 and fill 0.25 from the right, only the
                // last 50 units remain.
                image.fillOrigin == FillOrigin::Right ? ClipQuads({hi.x - size.x, lo.y}, hi)
                                                      : ClipQuads(lo, {lo.x + size.x, hi.y});
                break;
            case FillMethod::Vertical:
                image.fillOrigin == FillOrigin::Top ? ClipQuads({lo.x, hi.y - size.y}, hi)
                                                    : ClipQuads(lo, {hi.x, lo.y + size.y});
                break;
            case FillMethod::Radial:
                // A fan needs one continuous texture range, which the nine pieces of a panel do
                // not have; those are drawn whole below.
                if (_quads.size() == 1) {
                    EmitRadial(_quads.front(), image, m, color);
                    return true;
                }
                break;
        }
    }
    EmitQuads(_quads, m, color);
    return true;
}

void UiPainter::WrapLines(const Text& text, float width) {
    _lines.clear();
    // The stored lines are views into the text's own string, so they hold only while that string
    // is unchanged.
    const std::string_view all = text.text;
    const float size = text.fontSize;
    const bool wrap = text.wrap && width > 0.0f;
    size_t start = 0;
    while (true) {
        const size_t end = all.find('\n', start);
        const std::string_view paragraph =
            all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!wrap) {
            _lines.push_back(paragraph);
        } else {
            // The same greedy breaks as TextMetrics::Measure, so the drawn lines are the measured ones.
            size_t lineStart = 0;
            size_t lineEnd = 0;
            size_t pos = 0;
            // Suppose five characters fit and the paragraph is "aa bb cc". "aa bb" is accepted,
            // the third word makes it too wide, so "aa bb" is stored and a new line starts at
            // "cc", which is stored after the loop.
            while (pos <= paragraph.size()) {
                size_t wordEnd = paragraph.find(' ', pos);
                if (wordEnd == std::string_view::npos) {
                    wordEnd = paragraph.size();
                }
                // The second condition stops a first word that is itself too wide from producing
                // an empty line; such a word overflows unbroken.
                if (_regular.LineWidth(paragraph.substr(lineStart, wordEnd - lineStart), size) > width &&
                    lineEnd > lineStart) {
                    _lines.push_back(paragraph.substr(lineStart, lineEnd - lineStart));
                    lineStart = pos;
                }
                lineEnd = wordEnd;
                pos = wordEnd + 1;
            }
            _lines.push_back(paragraph.substr(lineStart, lineEnd - lineStart));
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

bool UiPainter::PaintText(const UiDrawItem& item, const Text& text) {
    // Nothing to draw counts as success, because false would make Paint empty the atlas.
    if (!_regular.IsLoaded() || text.text.empty() || text.fontSize <= 0.0f) {
        return true;
    }
    const Rect& r = item.rect->LocalRect();
    const glm::mat4& m = item.rect->PassMatrix();
    const float ppu = PixelsPerUnit(m);
    const bool aligned = IsAxisAligned(m);
    const float size = text.fontSize;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size * ppu)));
    // The slack keeps rounding error from wrapping text whose rectangle is exactly as wide as the
    // text.
    WrapLines(text, r.size.x + 0.01f);
    const float lineHeight = _regular.LineHeight(size);
    const float ascent = _regular.Ascent(size);
    const glm::vec2 share = AlignmentShare(text.alignment);
    // The spare height is shared out by the alignment: two lines of 30 in a height of 100 leave
    // 40, and a share of 0.5 starts them 20 below the top. Text that is too tall makes this
    // negative and sticks out above.
    const float top = r.Max().y - (r.size.y - lineHeight * static_cast<float>(_lines.size())) * share.y;
    const glm::vec2 atlasSize(_atlas.Size());
    const uint32_t color = ColorOf(text);
    for (size_t i = 0; i < _lines.size(); ++i) {
        const std::string_view line = _lines[i];
        const float width = _regular.LineWidth(line, size);
        const glm::vec2 baseline(r.min.x + (r.size.x - width) * share.x,
                                 top - ascent - lineHeight * static_cast<float>(i));
        glm::vec2 origin(m * glm::vec4(baseline, 0.0f, 1.0f));
        // Unrotated text starts on a whole pixel, so glyph texels fall on screen pixels and stay
        // sharp.
        if (aligned) {
            origin = glm::round(origin);
        }
        // Counted in pixels and left unrounded; only each glyph's place is rounded, so the errors
        // do not add up along the line.
        float pen = 0.0f;
        uint32_t previous = 0;
        for (size_t k = 0; k < line.size();) {
            // Also moves `k` past the character, which is why the loop has no step of its own.
            const uint32_t cp = NextCodepoint(line, k);
            if (previous) {
                pen += _regular.Kerning(previous, cp, static_cast<float>(pixelSize));
            }
            previous = cp;
            const Font::Glyph* glyph = _regular.GetGlyph(cp, pixelSize, _atlas);
            if (!glyph) {
                return false;
            }
            // Glyphs without a picture, such as a space, only move the pen.
            if (glyph->size.x > 0) {
                // Glyph box in pixels from the pen on the baseline, y up.
                const glm::vec2 lo(std::round(pen) + static_cast<float>(glyph->offset.x),
                                   -static_cast<float>(glyph->offset.y + glyph->size.y));
                // The vertical offset counts downwards from the baseline to the glyph's top: a
                // glyph 10 high with offset -10 has its lower edge at 0, on the baseline.
                const glm::vec2 hi = lo + glm::vec2(glyph->size);
                const glm::vec2 uvLo = glm::vec2(glyph->atlas.x, glyph->atlas.y + glyph->size.y) / atlasSize;
                const glm::vec2 uvHi = glm::vec2(glyph->atlas.x + glyph->size.x, glyph->atlas.y) / atlasSize;
                const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
                const glm::vec2 uvs[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
                glm::vec2 screen[4];
                for (int c = 0; c < 4; ++c) {
                    // Aligned glyphs add their pixel box to the snapped origin. Others are divided
                    // back into local units, so the matrix can turn them along with the rectangle.
                    screen[c] = aligned ? origin + corners[c]
                                        : glm::vec2(m * glm::vec4(baseline + corners[c] / ppu, 0.0f, 1.0f));
                }
                _list.AddQuad(screen, uvs, color);
            }
            pen += glyph->advance;
        }
    }
    return true;
}

}  // namespace qm::engine
