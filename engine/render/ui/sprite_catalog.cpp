/*
 * Turns a sprite name into a recipe and paints what the recipe describes. ParseSprite tries the
 * panel grammar first and the picture list second, so the caller learns whether to stretch or to
 * fit the sprite. A sliced recipe carries all that DrawPanel needs, while a picture is painted by
 * its name alone through DrawPicture. Nothing is kept between calls.
 */
#include "engine/render/ui/sprite_catalog.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/render/ui/picture_painters.h"
#include "engine/render/ui/vector_canvas.h"

namespace qm::engine {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// "a/b/c" → numbers after the first segment; false if any is not a number.
bool Numbers(std::string_view rest, std::vector<float>& out) {
    // Each turn takes one "/number" off the front, so "/20/4" gives 20 and then 4. An empty rest
    // succeeds with no numbers, which is how a bare "rounded" passes; "/" or "//4" fails on its
    // empty part.
    while (!rest.empty()) {
        if (rest.front() != '/') {
            return false;
        }
        rest.remove_prefix(1);
        const size_t end = rest.find('/');
        const std::string_view part = rest.substr(0, end);
        float value = 0.0f;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The end pointer must reach the end of the part, otherwise "8px" would pass as 8.
        if (ec != std::errc() || ptr != part.data() + part.size()) {
            return false;
        }
        out.push_back(value);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    return true;
}

bool ParsePanel(std::string_view name, SpriteRecipe& recipe) {
    struct Kind {
        std::string_view prefix;
        float radius;
        float outline;
        bool soft;
    };
    // A longer prefix must stand before the shorter one it begins with, because the first match
    // decides. With "rounded" first, "rounded_outline/20/4" would leave "_outline/20/4", which
    // Numbers rejects.
    static constexpr Kind kKinds[] = {
        {"rounded_outline", 20.0f, 3.0f, false}, {"rounded", 20.0f, 0.0f, false},
        {"pill_outline", -1.0f, 3.0f, false},    {"pill", -1.0f, 0.0f, false},
        {"shadow", 24.0f, 0.0f, true},
    };
    for (const Kind& kind : kKinds) {
        if (!StartsWith(name, kind.prefix)) {
            continue;
        }
        std::vector<float> numbers;
        if (!Numbers(name.substr(kind.prefix.size()), numbers) || numbers.size() > 2) {
            return false;
        }
        recipe.sliced = true;
        recipe.radius = numbers.empty() ? kind.radius : numbers[0];
        recipe.outline = numbers.size() > 1 ? numbers[1] : kind.outline;
        recipe.soft = kind.soft;
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> CatalogueExamples() {
    std::vector<std::string> names = {"rounded",       "rounded/8",     "rounded_outline/20/4",
                                      "pill",          "pill_outline",  "shadow/24",
                                      "sign_speed_50", "sign_speed_30", "sign_speed_120"};
    for (std::string_view name : FixedPictureNames()) {
        names.emplace_back(name);
    }
    for (const char* code : {"fr", "de", "it", "es", "nl", "jp", "us", "gb", "checkered"}) {
        names.push_back(std::string("flag_") + code);
    }
    for (int i = 0; i < 8; ++i) {
        names.push_back("avatar_" + std::to_string(i));
    }
    names.emplace_back("avatar_male");
    names.emplace_back("avatar_female");
    return names;
}

bool ParseSprite(std::string_view name, SpriteRecipe& recipe) {
    // Clears what a reused recipe held; ParsePanel writes to it only on success.
    recipe = SpriteRecipe{};
    if (ParsePanel(name, recipe)) {
        return true;
    }
    if (!IsPicture(name)) {
        return false;
    }
    if (StartsWith(name, "flag_")) {
        recipe.design = {150.0f, 100.0f};
    }
    return true;
}

void DrawPicture(std::string_view name, VectorCanvas& canvas, const Font& bold) {
    PaintPicture(name, canvas, bold);
}

void DrawPanel(const SpriteRecipe& recipe, float radiusPixels, float outlinePixels, VectorCanvas& canvas) {
    const glm::vec2 size = canvas.Design();
    const glm::vec2 centre = size * 0.5f;
    const float r = radiusPixels;
    const glm::vec4 white(1.0f);
    if (recipe.soft) {
        // A shadow fades linearly from opaque, `r` pixels inside the rim, to nothing at the rim.
        const Shape box = shapes::RoundedBox(centre, centre - glm::vec2(0.5f), r);
        // At least 1, so a zero radius does not divide by zero. With r = 24 the filled function
        // gives 0.5 at the rim and -0.5 at 24 pixels inside it.
        const float fade = std::max(r, 1.0f);
        canvas.Fill([box, fade](glm::vec2 p) { return box(p) / fade + 0.5f; }, white);
        return;
    }
    const Shape outer = shapes::RoundedBox(centre, centre - glm::vec2(0.5f), r);
    if (outlinePixels > 0.0f) {
        canvas.Fill(
            [outer, outlinePixels](glm::vec2 p) {
                // Folds the distance around the middle of the band, which puts the outline wholly
                // inside the rim. At width 4, distances 0 and -4 both give 0 (the two edges) and
                // -2 gives -2 (the middle).
                return std::abs(outer(p) + outlinePixels * 0.5f) - outlinePixels * 0.5f;
            },
            white);
    } else {
        canvas.Fill(outer, white);
    }
}

}  // namespace qm::engine
