// Paints the game's icon, a steering wheel on a parking-sign blue tile, at the sizes desktops look
// for, into OUT/<N>x<N>/apps/NAME.png (the layout of an icon theme).
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <glm/glm.hpp>

#include "engine/render/pixel_image.h"
#include "engine/render/ui/vector_canvas.h"

namespace {

using glm::vec2;
using glm::vec4;
using namespace qm::engine;
using namespace qm::engine::shapes;

constexpr vec4 kTile(0.1f, 0.32f, 0.72f, 1.0f);
constexpr vec4 kTileEdge(0.06f, 0.2f, 0.5f, 1.0f);
constexpr vec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr vec4 kGold(0.98f, 0.76f, 0.18f, 1.0f);

// Draws in a space of 100 by 100 units, which main maps onto each pixel size, so one set of
// numbers serves all the icons. Later fills cover earlier ones, so the order of the calls matters.
void PaintIcon(VectorCanvas& c) {
    c.Fill(RoundedBox({50, 50}, {47, 47}, 20), kTileEdge);
    // Centred one unit higher than the box beneath, so the dark edge shows thicker below than
    // above.
    c.Fill(RoundedBox({50, 49}, {45, 44}, 18), kTile);
    const vec2 hub(50, 52);
    const Shape rim = Ring(hub, 30, 6.5f);
    c.Fill(rim, kWhite);
    // The top of the rim is the grip a learner holds at ten to two.
    c.Fill(Above(rim, 34), kGold);
    // The spokes end about where the rim lies, 30 units from the hub: 50 - 29 = 21, 50 + 29 = 79
    // and 52 + 30 = 82.
    const Shape spokes = Union(Stroke({{21, 55}, hub, {79, 55}}, 5.5f), Stroke({hub, {50, 82}}, 5.5f));
    c.Fill(Union(spokes, Circle(hub, 10)), kWhite);
    c.Fill(Circle(hub, 4.5f), kTile);
}

// Turns premultiplied colours into straight ones by dividing by alpha. Adding half the alpha first
// rounds to nearest: colour 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 gives black
// instead of a division by zero, and the cap at 255 keeps a colour above its alpha from wrapping
// in a byte.
PixelImage Straight(const VectorCanvas& canvas) {
    PixelImage image(canvas.Pixels().x, canvas.Pixels().y);
    const std::vector<uint8_t>& from = canvas.Rgba();
    for (size_t i = 0; i + 3 < from.size(); i += 4) {
        const int alpha = from[i + 3];
        for (size_t k = 0; k < 3; ++k) {
            image.rgba[i + k] =
                alpha == 0 ? 0 : static_cast<uint8_t>(std::min(255, (from[i + k] * 255 + alpha / 2) / alpha));
        }
        image.rgba[i + 3] = static_cast<uint8_t>(alpha);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli("Writes the game's icon at the sizes desktops look for.", "qm_icon");
    std::string out, name = "quillmark";
    std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    cli.add_option("OUT", out, "Icon theme folder to write into")->required();
    cli.add_option("--name", name, "File name of the icon, without .png");
    cli.add_option("--sizes", sizes, "Square sizes in pixels")->check(CLI::Range(8, 1024));
    // Returns from main on a bad argument or on --help, before anything is painted.
    CLI11_PARSE(cli, argc, argv);

    // Stops at the first file that can't be written; the sizes written before it stay.
    for (const int size : sizes) {
        VectorCanvas canvas({size, size}, {100, 100});
        PaintIcon(canvas);
        const std::string side = std::to_string(size);
        std::string error;
        if (!WritePng(Straight(canvas),
                      std::filesystem::path(out) / std::string(side).append("x").append(side) / "apps" /
                          (name + ".png"),
                      error)) {
            std::cerr << "qm_icon: " << error << std::endl;
            return 1;
        }
    }
    return 0;
}
