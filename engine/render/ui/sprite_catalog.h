#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace qm::engine {

class Font;
class VectorCanvas;

// Procedural UI sprites by name. Two kinds:
// - Sliced panels, stretched to any rectangle with their corners kept round: "rounded" (corner radius
//   20 canvas units), "rounded/R" (radius R), "rounded_outline/R" and "rounded_outline/R/W" (an
//   outline W units wide, 3 by default), "pill" and "pill_outline" (radius half the shorter side),
//   "shadow/R" (a soft drop shadow).
// - Pictures, fitted into the rectangle keeping their shape: shapes ("circle", "ring", "triangle",
//   "star", "star_outline"), icons ("padlock", "padlock_open", "check", "cross", "arrow_left",
//   "arrow_right", "arrow_up", "arrow_down", "chevron_left", "chevron_right", "coin", "gear", "home",
//   "play", "pause", "replay", "share", "sound_on", "sound_off", "music", "info", "car",
//   "steering_wheel", "pedal", "handbrake"), driving controls in colour ("steering_wheel_sport",
//   "pedal_accelerator", "pedal_brake"), traffic signs ("sign_stop", "sign_speed_N" for any number N
//   such as "sign_speed_50", "sign_no_entry", "sign_give_way", "sign_parking", "sign_no_parking"), flags
//   ("flag_fr", "flag_de", "flag_it", "flag_es", "flag_nl", "flag_jp", "flag_us", "flag_gb",
//   "flag_checkered") and avatars ("avatar_0" .. "avatar_7", "avatar_male", "avatar_female").
// Unknown names draw a plain rectangle.
struct SpriteRecipe {
    bool sliced = false;
    // Sliced: corner radius (canvas units; negative: half the shorter side), outline width (0 for
    // a filled panel), soft edge for shadows.
    float radius = 20.0f;
    float outline = 0.0f;
    bool soft = false;
    // Pictures: design space (100 × 100, or 150 × 100 for flags).
    glm::vec2 design{100.0f, 100.0f};
};

// One name of every picture and panel kind (examples for parameterised names), for galleries.
std::vector<std::string> CatalogueExamples();
// False for a name that is neither a panel nor a picture.
bool ParseSprite(std::string_view name, SpriteRecipe& recipe);
// Paints picture `name` onto `canvas` (its design space as ParseSprite gave it); `bold` letters signs.
void DrawPicture(std::string_view name, VectorCanvas& canvas, const Font& bold);
// Paints a sliced panel of `radiusPixels` corners onto a canvas of (2 × radius + 2) pixels a side.
void DrawPanel(const SpriteRecipe& recipe, float radiusPixels, float outlinePixels, VectorCanvas& canvas);

}  // namespace qm::engine
