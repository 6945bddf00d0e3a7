/*
 * Computes tiling pictures pixel by pixel from integer hashes, with no random or time-based input.
 * A name is looked up in a constant table, and Paint calls the function found there for every
 * pixel of a square, clamping and storing the colour it returns. The painters combine wrapping
 * lattice noise with per-pixel hashes, and those that use noise take their seeds from separate
 * ranges so that their patterns differ. The blob is handled apart from the table because it needs
 * alpha and another size.
 */
#include "engine/render/procedural_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

namespace qm::engine {

namespace {

// Must stay a multiple of 8: the painters split it into halves, quarters and eighths, and their
// blocks would not close at the tile's edge otherwise.
constexpr int kSize = 256;

// Unsigned overflow wraps by definition, so the products are well defined. The shifts bring high
// bits down into the low 16, the ones Hash01 keeps.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xffffu) / 65535.0f;
}

// Value noise with `cells` lattice cells across the tile; wraps so the tile repeats seamlessly.
float Noise(float u, float v, int cells, uint32_t seed) {
    // Position in lattice units: the whole part picks the cell and the fraction the place within
    // it.
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    // Adding `cells` before the second modulo keeps negative indices in range. With 4 cells, the
    // last column has x0 = 3 and its right neighbour 4 wraps to 0, the value the tile starts with.
    const auto wrap = [cells](int i) { return static_cast<uint32_t>(((i % cells) + cells) % cells); };
    // Smoothstep weights have zero slope at both ends, which hides the lattice lines; a fraction
    // of 0.25 becomes 0.156.
    const float sx = fx * fx * (3 - 2 * fx);
    const float sy = fy * fy * (3 - 2 * fy);
    const float a = Hash01(wrap(x0), wrap(y0), seed);
    const float b = Hash01(wrap(x0 + 1), wrap(y0), seed);
    const float c = Hash01(wrap(x0), wrap(y0 + 1), seed);
    const float d = Hash01(wrap(x0 + 1), wrap(y0 + 1), seed);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// Octaves of noise, 0..1.
float Fractal(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Cell counts double, so each octave still repeats with the tile. Three octaves weigh 0.5
        // + 0.25 + 0.125 = 0.875, and dividing by that total restores the range 0..1. `octaves`
        // must be at least 1.
        sum += Noise(u, v, cells << i, seed + static_cast<uint32_t>(i)) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

PixelImage Paint(const std::function<glm::vec3(int, int, float, float)>& texel) {
    PixelImage image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize;
            const float v = (static_cast<float>(y) + 0.5f) / kSize;
            // Painters may overshoot 1, as asphalt does with a light stone, and the byte
            // conversion needs the clamp. Sampling at pixel centres keeps u and v strictly between
            // 0 and 1.
            const glm::vec3 c = glm::clamp(texel(x, y, u, v), 0.0f, 1.0f);
            uint8_t* p = image.At(x, y);
            p[0] = static_cast<uint8_t>(std::lround(c.r * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(c.g * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(c.b * 255.0f));
            p[3] = 255;
        }
    }
    return image;
}

glm::vec3 Asphalt(int x, int y, float u, float v) {
    const float patches = Fractal(u, v, 4, 3, 11);
    const float grain = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 12);
    // Halving the coordinates gives each 2 by 2 pixel block one value; about 1.5 % of the blocks
    // turn lighter and 1 % darker.
    const float stones = Hash01(static_cast<uint32_t>(x / 2), static_cast<uint32_t>(y / 2), 13);
    float l = 0.80f + (patches - 0.5f) * 0.22f + (grain - 0.5f) * 0.12f;
    if (stones > 0.985f) {
        l += 0.15f;
    } else if (stones < 0.01f) {
        l -= 0.18f;
    }
    return glm::vec3(l);
}

glm::vec3 Grass(int x, int y, float u, float v) {
    const float broad = Fractal(u, v, 4, 3, 21);
    const float blades = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 22);
    const float l = 0.72f + (broad - 0.5f) * 0.35f + (blades - 0.5f) * 0.2f;
    // Drier, yellower patches where the broad noise is high.
    const float dry = glm::smoothstep(0.55f, 0.8f, broad);
    // Full dryness raises red by 25 % and lowers blue by 20 %, leaving green alone.
    return glm::vec3(l * (1.0f + 0.25f * dry), l, l * (1.0f - 0.2f * dry));
}

glm::vec3 Concrete(int x, int y, float u, float v) {
    const float n = Fractal(u, v, 8, 3, 31);
    const float grain = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 32);
    float l = 0.86f + (n - 0.5f) * 0.15f + (grain - 0.5f) * 0.06f;
    // Darkens two-pixel joints at 0, 1, 128 and 129 on both axes, dividing the tile into four
    // slabs.
    if (x % (kSize / 2) < 2 || y % (kSize / 2) < 2) {
        l *= 0.7f;
    }
    return glm::vec3(l);
}

glm::vec3 Dirt(int x, int y, float u, float v) {
    const float n = Fractal(u, v, 6, 4, 41);
    const float grain = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 42);
    const float l = 0.7f + (n - 0.5f) * 0.4f + (grain - 0.5f) * 0.15f;
    return glm::vec3(l * 1.05f, l * 0.95f, l * 0.85f);
}

glm::vec3 Checker(int x, int y, float, float) {
    // Two blocks each way, an even number, so the alternation carries on across the repeat.
    return glm::vec3(((x / (kSize / 2)) + (y / (kSize / 2))) % 2 == 0 ? 1.0f : 0.6f);
}

glm::vec3 Kerb(int x, int, float, float) {
    return (x / (kSize / 2)) % 2 == 0 ? glm::vec3(0.85f, 0.12f, 0.1f) : glm::vec3(0.95f);
}

glm::vec3 Brick(int x, int y, float u, float v) {
    constexpr int kRow = kSize / 8;
    constexpr int kBrick = kSize / 4;
    const int row = y / kRow;
    // Odd rows move by half a brick. At y = 40 the row is 1, so x = 32 becomes 64, the start of a
    // brick and therefore mortar.
    const int shifted = x + (row % 2) * (kBrick / 2);
    const bool mortar = y % kRow < 3 || shifted % kBrick < 3;
    if (mortar) {
        return glm::vec3(0.8f);
    }
    const float tone = Hash01(static_cast<uint32_t>(shifted / kBrick), static_cast<uint32_t>(row), 51);
    const float n = Fractal(u, v, 16, 2, 52);
    const float l = 0.75f + (tone - 0.5f) * 0.2f + (n - 0.5f) * 0.1f;
    return glm::vec3(l);
}

glm::vec3 Facade(int x, int y, float u, float v) {
    constexpr int kCell = kSize / 4;
    const int cx = x % kCell;
    const int cy = y % kCell;
    // In a cell of 64 pixels the window spans 13 to 50 across and 17 to 47 down. The hash below
    // takes the cell's indices, so one pane has one tone.
    const bool window = cx > kCell / 5 && cx < kCell * 4 / 5 && cy > kCell / 4 && cy < kCell * 3 / 4;
    const float n = Fractal(u, v, 8, 2, 61);
    if (window) {
        const float glass =
            0.25f + 0.1f * Hash01(static_cast<uint32_t>(x / kCell), static_cast<uint32_t>(y / kCell), 62);
        return glm::vec3(glass * 0.9f, glass, glass * 1.2f) +
               glm::vec3(0.08f * static_cast<float>(cy) / kCell);
    }
    return glm::vec3(0.9f + (n - 0.5f) * 0.1f);
}

using Painter = glm::vec3 (*)(int, int, float, float);
struct Entry {
    std::string_view name;
    Painter painter;
};
// Both public functions search this table, so an entry added here is recognised and painted
// without further changes.
constexpr Entry kTextures[] = {
    {"asphalt", Asphalt}, {"grass", Grass}, {"concrete", Concrete}, {"dirt", Dirt},
    {"checker", Checker}, {"kerb", Kerb},   {"brick", Brick},       {"facade", Facade},
};

// White, opaque at u = 0 and clear from u = 0.5 on, mirrored about whole numbers so that sampling
// from the middle outwards fades whichever way the repeat goes.
PixelImage Blob() {
    constexpr int kWide = 64;
    PixelImage image(kWide, 4);
    for (int x = 0; x < kWide; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kWide;
        // Distance from the nearer whole number, scaled to reach 1 at u = 0.5. At u = 0.25, d and
        // s are both 0.5, and 0.5 to the power 1.3 gives an alpha of about 104.
        const float d = std::min(u, 1.0f - u) * 2.0f;
        const float s = 1.0f - d * d * (3.0f - 2.0f * d);
        for (int y = 0; y < image.height; ++y) {
            uint8_t* p = image.At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(std::pow(s, 1.3f) * 255.0f));
        }
    }
    return image;
}

}  // namespace

bool IsProceduralTexture(std::string_view name) {
    return name == "blob" || std::any_of(std::begin(kTextures), std::end(kTextures),
                                         [&](const Entry& e) { return e.name == name; });
}

PixelImage MakeProceduralTexture(std::string_view name) {
    if (name == "blob") {
        return Blob();
    }
    for (const Entry& e : kTextures) {
        if (e.name == name) {
            return Paint(e.painter);
        }
    }
    return {};
}

}  // namespace qm::engine
