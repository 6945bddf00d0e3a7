/*
 * Paints named pictures onto a vector canvas, in units where a picture is 100 high with y pointing
 * down. A name is either parsed (speed signs, avatars, flags), matched as one of two lettered
 * signs, or looked up in a table of painters. The query functions use the same parsers and table
 * as PaintPicture, so a new kind of name has to be added to both. Shapes are functions of a point
 * that are negative inside, and later fills cover earlier ones, so the order of the Fill calls is
 * the stacking order.
 */
#include "engine/render/ui/picture_painters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/render/ui/vector_canvas.h"

namespace qm::engine {

namespace {

using glm::vec2;
using glm::vec4;
using namespace shapes;

constexpr vec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr vec4 kBlack(0.08f, 0.08f, 0.1f, 1.0f);
constexpr vec4 kSignRed(0.82f, 0.1f, 0.12f, 1.0f);
constexpr vec4 kSignBlue(0.1f, 0.32f, 0.72f, 1.0f);
constexpr vec4 kGold(0.98f, 0.76f, 0.18f, 1.0f);
constexpr vec4 kGoldDark(0.85f, 0.55f, 0.08f, 1.0f);
constexpr vec4 kSteel(0.72f, 0.75f, 0.8f, 1.0f);

// The middle of the 100 by 100 square; flags are 150 wide and use (75, 50) instead.
const vec2 kCentre(50.0f, 50.0f);

// Shared by the filled star and its outline, so that the two match exactly when one replaces the
// other. The centre sits 3 below the middle of the square.
Shape StarShape() {
    return Star({50, 53}, 5, 48, 20);
}

// Opening raises the shackle by 12 and shrinks its right leg to a point at the end of the arc,
// while the left leg still reaches down to 50. The legs stand at 31 and 69, which is 50 plus or
// minus the arc's radius of 19. The body starts at y 42 and is painted later, so it hides the leg
// ends.
void PaintPadlock(VectorCanvas& c, bool open) {
    const float lift = open ? 12.0f : 0.0f;
    const Shape shackle = Union(Above(Ring({50, 40 - lift}, 19, 6), 40 - lift),
                                Union(Stroke({{31, 40 - lift}, {31, 50}}, 6),
                                      Stroke({{69, 40 - lift}, {69, open ? 40 - lift : 50.0f}}, 6)));
    c.Fill(shackle, kSteel);
    const Shape body = RoundedBox({50, 68}, {32, 26}, 7);
    const Shape keyhole = Union(Circle({50, 63}, 6.5f), RoundedBox({50, 72}, {3, 9}, 2));
    c.Fill(Subtract(body, keyhole), kGold);
    // The shading band covers y 78 to 90 and the keyhole reaches down to 81, so the keyhole is cut
    // from the band as well; otherwise the tint would fill its lower end.
    c.Fill(Subtract(RoundedBox({50, 84}, {28, 6}, 4), keyhole),
           vec4(kGoldDark.r, kGoldDark.g, kGoldDark.b, 0.5f));
}

// Discs go from largest to smallest, each leaving a rim of the one below: 48 under 42 shows 6
// units of dark gold.
void PaintCoin(VectorCanvas& c) {
    c.Fill(Circle(kCentre, 48), kGoldDark);
    c.Fill(Circle(kCentre, 42), kGold);
    c.Fill(Ring(kCentre, 34, 2), vec4(kGoldDark.r, kGoldDark.g, kGoldDark.b, 0.8f));
    c.Fill(Star({50, 52}, 5, 22, 9), vec4(1.0f, 0.95f, 0.7f, 1.0f));
}

void PaintGear(VectorCanvas& c) {
    std::vector<vec2> pts;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        const float centre = glm::two_pi<float>() * static_cast<float>(i) / kTeeth;
        // Four outline points per tooth, at root radius 36 and tip radius 48. Angle 0 points up,
        // so the first tooth's left tip lands near (41.9, 2.7). Teeth are 0.785 radians apart and
        // 0.6 wide at the root; offsets beyond about 0.39 would make neighbours overlap and the
        // outline cross itself.
        for (const auto& [angle, radius] :
             {std::pair{-0.30f, 36.0f}, {-0.17f, 48.0f}, {0.17f, 48.0f}, {0.30f, 36.0f}}) {
            pts.emplace_back(50 + std::sin(centre + angle) * radius, 50 - std::cos(centre + angle) * radius);
        }
    }
    c.Fill(Subtract(Polygon(pts), Circle(kCentre, 14)), kWhite);
}

void PaintSpeaker(VectorCanvas& c, bool on) {
    c.Fill(Polygon({{12, 38}, {28, 38}, {48, 20}, {48, 80}, {28, 62}, {12, 62}}), kWhite);
    if (on) {
        // A half-plane written as a shape: 56 - x is negative, hence inside, to the right of x =
        // 56. Intersecting with it keeps only the right-hand arcs of the rings, clear of the cone
        // that ends at 48.
        const Shape right = [](vec2 p) { return 56.0f - p.x; };
        c.Fill(Intersect(Ring({44, 50}, 18, 4), right), kWhite);
        c.Fill(Intersect(Ring({44, 50}, 32, 4), right), kWhite);
    } else {
        c.Fill(Union(Stroke({{60, 36}, {86, 64}}, 5), Stroke({{86, 36}, {60, 64}}, 5)), kWhite);
    }
}

void PaintShare(VectorCanvas& c) {
    c.Fill(Union(Stroke({{28, 50}, {72, 24}}, 4), Stroke({{28, 50}, {72, 76}}, 4)), kWhite);
    c.Fill(Union(Circle({28, 50}, 13), Union(Circle({72, 24}, 13), Circle({72, 76}, 13))), kWhite);
}

void PaintReplay(VectorCanvas& c) {
    // The triangle removes the eighth of the ring from straight up to 45 degrees clockwise. The
    // arrowhead fills the start of that gap: its base is centred on y 18, which is 50 minus the
    // ring's radius of 32.
    const Shape arc = Subtract(Ring(kCentre, 32, 6), Polygon({{50, 50}, {50, 0}, {100, 0}}));
    c.Fill(arc, kWhite);
    c.Fill(Polygon({{50, 2}, {70, 18}, {50, 34}}), kWhite);
}

void PaintCar(VectorCanvas& c) {
    const vec4 body(0.9f, 0.2f, 0.15f, 1.0f);
    // Cabin and body are one shape and overlap between y 45 and 47, so no seam shows. The windows
    // leave x 49 to 53 uncovered as a pillar, and the wheels come last to lie over the body.
    c.Fill(Union(RoundedBox({50, 58}, {44, 13}, 8), Polygon({{26, 47}, {36, 28}, {66, 28}, {78, 47}})), body);
    const vec4 glass(0.7f, 0.85f, 0.95f, 1.0f);
    c.Fill(Polygon({{31, 46}, {39, 32}, {49, 32}, {49, 46}}), glass);
    c.Fill(Polygon({{53, 46}, {53, 32}, {64, 32}, {72, 46}}), glass);
    for (float x : {28.0f, 72.0f}) {
        c.Fill(Circle({x, 72}, 12), kBlack);
        c.Fill(Circle({x, 72}, 5), kSteel);
    }
}

void PaintSteeringWheel(VectorCanvas& c) {
    c.Fill(Ring(kCentre, 40, 7), kWhite);
    c.Fill(Circle(kCentre, 10), kWhite);
    c.Fill(Union(Stroke({{12, 50}, {88, 50}}, 5), Stroke({{50, 50}, {50, 90}}, 5)), kWhite);
}

void PaintPedal(VectorCanvas& c) {
    c.Fill(RoundedBox(kCentre, {26, 44}, 10), kWhite);
    for (float y : {26.0f, 42.0f, 58.0f, 74.0f}) {
        c.Fill(RoundedBox({50, y}, {18, 3}, 2), vec4(0.0f, 0.0f, 0.0f, 0.35f));
    }
}

constexpr vec4 kRubber(0.13f, 0.14f, 0.16f, 1.0f);
constexpr vec4 kRubberRib(0.3f, 0.32f, 0.36f, 1.0f);
constexpr vec4 kAccent(0.98f, 0.52f, 0.1f, 1.0f);

// A full-colour three-spoke wheel with a marker at the top of the rim, so that its turn shows.
void PaintSportWheel(VectorCanvas& c) {
    c.Fill(Ring(kCentre, 41, 8), kRubber);
    c.Fill(Ring(kCentre, 47.5f, 1.2f), vec4(0.42f, 0.45f, 0.5f, 1.0f));
    c.Fill(Ring(kCentre, 34.2f, 1.0f), vec4(0.3f, 0.32f, 0.36f, 1.0f));
    for (float side : {-1.0f, 1.0f}) {
        // A triangle opening sideways from the centre, mirrored by `side`, cuts a grip out of the
        // ring. It extends to 60, past the rim, so only its slanted edges bound the grip.
        const Shape wedge = Polygon({{50, 50}, {50 + side * 60, 20}, {50 + side * 60, 80}});
        c.Fill(Intersect(Ring(kCentre, 41, 9.5f), wedge), vec4(0.2f, 0.21f, 0.24f, 1.0f));
    }
    // Intersecting the box with a ring makes the marker follow the curve of the rim; the ring is
    // slightly thicker than the rim's, so the marker covers it fully.
    c.Fill(Intersect(Ring(kCentre, 41, 8.5f), RoundedBox({50, 8}, {4.5f, 12}, 1.5f)), kAccent);
    const vec4 spoke(0.6f, 0.63f, 0.68f, 1.0f);
    c.Fill(Polygon({{12, 48}, {36, 44}, {36, 60}, {12, 58}}), spoke);
    c.Fill(Polygon({{88, 48}, {64, 44}, {64, 60}, {88, 58}}), spoke);
    c.Fill(Polygon({{43, 62}, {57, 62}, {54, 88}, {46, 88}}), spoke);
    // Painted after the spokes: the side ones end 14 from the centre and the lower one 12, so a
    // hub of radius 16 overlaps them and leaves no gap.
    c.Fill(Circle(kCentre, 16), vec4(0.18f, 0.19f, 0.22f, 1.0f));
    c.Fill(Ring(kCentre, 15, 1.5f), spoke);
    c.Fill(Circle(kCentre, 5), spoke);
}

// Pedals: a steel frame around a ribbed rubber pad; `halfSize` is the pad's.
void PaintPedalPad(VectorCanvas& c, vec2 centre, vec2 halfSize) {
    c.Fill(RoundedBox(centre, halfSize + vec2(3.5f), 9), kSteel);
    c.Fill(RoundedBox(centre, halfSize, 6.5f), kRubber);
    // Ribs every 8 units, starting 8 below the pad's top and stopping more than 5 above its
    // bottom. The brake pad (centre 54, half height 27) gets them at 35, 43, 51, 59, 67 and 75, as
    // the limit is 76. The half width must exceed 6, or the ribs would have no width.
    for (float y = centre.y - halfSize.y + 8; y < centre.y + halfSize.y - 5; y += 8) {
        c.Fill(RoundedBox({centre.x, y}, {halfSize.x - 6, 1.8f}, 1.5f), kRubberRib);
    }
}

// The parking-brake sign: a P in a ring between two arcs.
void PaintHandbrake(VectorCanvas& c) {
    c.Fill(Ring(kCentre, 28, 4.5f), kWhite);
    // Negative only where x is more than 33 from the middle, which drops the top and bottom of the
    // outer ring and leaves an arc on each side.
    const Shape outside = [](vec2 p) { return 33.0f - std::abs(p.x - 50.0f); };
    c.Fill(Intersect(Ring(kCentre, 42, 4.5f), outside), kWhite);
    // The right half of a ring around (51, 44). Its radius of 8 makes it meet the P's two
    // horizontal strokes, at y 36 and 52.
    const Shape bowl = Intersect(Ring({51, 44}, 8, 4), [](vec2 p) { return 51.0f - p.x; });
    c.Fill(Union(Union(Stroke({{43, 64}, {43, 36}, {51, 36}}, 4), Stroke({{43, 52}, {51, 52}}, 4)), bowl),
           kWhite);
}

void PaintSpeedSign(VectorCanvas& c, std::string_view number, const Font& bold) {
    c.Fill(Circle(kCentre, 49), kSignRed);
    c.Fill(Circle(kCentre, 38), kWhite);
    c.Fill(Ring(kCentre, 48.5f, 1), vec4(0.5f, 0.05f, 0.05f, 0.6f));
    // Three digits are set smaller, 24 instead of 32, to stay within the white disc.
    c.Letter(bold, number, {50, 50}, number.size() > 2 ? 24.0f : 32.0f, kBlack);
}

void PaintStopSign(VectorCanvas& c, const Font& bold) {
    // The white shape is 5 units larger than the red one painted over it and remains visible as
    // the border.
    c.Fill(Star(kCentre, 8, 50, 50, 22.5f), kWhite);
    c.Fill(Star(kCentre, 8, 45, 45, 22.5f), kSignRed);
    c.Letter(bold, "STOP", {50, 50}, 20.0f, kWhite);
}

void PaintParkingSign(VectorCanvas& c, const Font& bold) {
    c.Fill(RoundedBox(kCentre, {48, 48}, 10), kWhite);
    c.Fill(RoundedBox(kCentre, {44, 44}, 8), kSignBlue);
    c.Letter(bold, "P", {50, 50}, 56.0f, kWhite);
}

// Works on an area 150 by 100. Codes are matched exactly, in lower case; one that is not listed
// gets a chequered pattern, so every code paints something.
void PaintFlag(VectorCanvas& c, std::string_view code) {
    const auto bands = [&](bool vertical, std::array<vec4, 3> colors) {
        for (int i = 0; i < 3; ++i) {
            const float a = static_cast<float>(i) / 3.0f;
            const float b = static_cast<float>(i + 1) / 3.0f;
            const vec2 lo = vertical ? vec2(150 * a, 0) : vec2(0, 100 * a);
            const vec2 hi = vertical ? vec2(150 * b, 100) : vec2(150, 100 * b);
            // Each band is enlarged by 0.3 on every side so that neighbours overlap and no
            // background shows through at their soft edges. The middle vertical band runs from 50
            // to 100: centre (75, 50), half size (25.3, 50.3).
            c.Fill(RoundedBox((lo + hi) * 0.5f, (hi - lo) * 0.5f + vec2(0.3f), 0),
                   colors[static_cast<size_t>(i)]);
        }
    };
    const vec4 red(0.8f, 0.1f, 0.15f, 1.0f);
    const vec4 blue(0.0f, 0.2f, 0.55f, 1.0f);
    if (code == "fr") {
        bands(true, {blue, kWhite, red});
    } else if (code == "it") {
        bands(true, {vec4(0.0f, 0.55f, 0.27f, 1.0f), kWhite, red});
    } else if (code == "de") {
        bands(false, {kBlack, red, vec4(1.0f, 0.8f, 0.0f, 1.0f)});
    } else if (code == "nl") {
        bands(false, {red, kWhite, vec4(0.1f, 0.25f, 0.6f, 1.0f)});
    } else if (code == "es") {
        const vec4 yellow(1.0f, 0.77f, 0.0f, 1.0f);
        c.Flood(red);
        c.Fill(RoundedBox({75, 50}, {75.3f, 25}, 0), yellow);
    } else if (code == "jp") {
        c.Flood(kWhite);
        c.Fill(Circle({75, 50}, 30), vec4(0.74f, 0.0f, 0.18f, 1.0f));
    } else if (code == "us") {
        c.Flood(kWhite);
        // Only the even stripes of 13 are painted, seven red ones each 100/13 high; the white
        // flood shows between them.
        for (int i = 0; i < 13; i += 2) {
            const float y0 = 100.0f * static_cast<float>(i) / 13.0f;
            c.Fill(RoundedBox({75, y0 + 50.0f / 13.0f}, {75.3f, 50.0f / 13.0f}, 0), red);
        }
        // The blue field is 53.8 high, the height of seven stripes, so its lower edge meets the
        // edge of a stripe. The grid of 5 by 6 stars stays inside its width of 60.
        c.Fill(RoundedBox({30, 26.9f}, {30, 26.9f}, 0), vec4(0.15f, 0.2f, 0.45f, 1.0f));
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 6; ++col) {
                c.Fill(Star({6.0f + static_cast<float>(col) * 9.6f, 6.0f + static_cast<float>(row) * 10.0f},
                            5, 2.6f, 1.1f),
                       kWhite);
            }
        }
    } else if (code == "gb") {
        c.Flood(vec4(0.0f, 0.14f, 0.49f, 1.0f));
        // Layered from the back: wide white diagonals, narrow red ones on them, then the white
        // cross, which hides where the diagonals meet, and the narrower red cross on top.
        c.Fill(Union(Stroke({{0, 0}, {150, 100}}, 10), Stroke({{150, 0}, {0, 100}}, 10)), kWhite);
        c.Fill(Union(Stroke({{0, 0}, {150, 100}}, 3.5f), Stroke({{150, 0}, {0, 100}}, 3.5f)), red);
        c.Fill(Union(RoundedBox({75, 50}, {16, 50.3f}, 0), RoundedBox({75, 50}, {75.3f, 16}, 0)), kWhite);
        c.Fill(Union(RoundedBox({75, 50}, {9.5f, 50.3f}, 0), RoundedBox({75, 50}, {75.3f, 9.5f}, 0)), red);
    } else {
        c.Flood(kWhite);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Squares of 25 with the top-left one black. Half sizes of 12.6 instead of 12.5
                // let black squares touch at their corners.
                if ((x + y) % 2 == 0) {
                    c.Fill(RoundedBox(
                               {12.5f + static_cast<float>(x) * 25.0f, 12.5f + static_cast<float>(y) * 25.0f},
                               {12.6f, 12.6f}, 0),
                           kBlack);
                }
            }
        }
    }
}

void PaintAvatar(VectorCanvas& c, int variant, bool female) {
    static constexpr std::array<vec4, 8> kBackgrounds = {
        vec4(0.36f, 0.62f, 0.95f, 1.0f), vec4(0.96f, 0.55f, 0.35f, 1.0f), vec4(0.45f, 0.8f, 0.55f, 1.0f),
        vec4(0.75f, 0.5f, 0.9f, 1.0f),   vec4(0.98f, 0.78f, 0.3f, 1.0f),  vec4(0.35f, 0.8f, 0.85f, 1.0f),
        vec4(0.95f, 0.45f, 0.6f, 1.0f),  vec4(0.6f, 0.65f, 0.75f, 1.0f)};
    static constexpr std::array<vec4, 4> kSkins = {
        vec4(0.98f, 0.84f, 0.7f, 1.0f), vec4(0.87f, 0.67f, 0.5f, 1.0f), vec4(0.66f, 0.47f, 0.33f, 1.0f),
        vec4(0.45f, 0.31f, 0.22f, 1.0f)};
    static constexpr std::array<vec4, 4> kHair = {
        vec4(0.2f, 0.13f, 0.08f, 1.0f), vec4(0.85f, 0.65f, 0.3f, 1.0f), vec4(0.08f, 0.08f, 0.08f, 1.0f),
        vec4(0.6f, 0.25f, 0.12f, 1.0f)};
    const size_t v = static_cast<size_t>(variant);
    const vec4 skin = kSkins[v % 4];
    // Skin repeats every four variants, but the extra v / 2 shifts the hair so that the repeats
    // differ: variants 1 and 5 share a skin and get hair 1 and 3. All eight variants therefore
    // have their own look.
    const vec4 hair = kHair[(v / 2 + v) % 4];
    const vec4 shirt(0.15f + 0.1f * static_cast<float>(v % 3), 0.2f,
                     0.35f + 0.08f * static_cast<float>(v % 4), 1.0f);
    const Shape disc = Circle(kCentre, 50);
    c.Fill(disc, kBackgrounds[v % kBackgrounds.size()]);
    if (female) {
        // Long hair goes down before the shirt, neck and face, so that it only shows around them.
        c.Fill(Intersect(RoundedBox({50, 58}, {27, 28}, 14), disc), hair);
    }
    // The shoulders reach down to y 124, so they are clipped to the disc to keep the avatar round.
    c.Fill(Intersect(RoundedBox({50, 100}, {36, 24}, 20), disc), shirt);
    c.Fill(RoundedBox({50, 68}, {8, 8}, 3), skin);
    c.Fill(Circle({50, 44}, 20), skin);
    // The hair is a slightly larger circle than the head, cut off at a forehead line, and must
    // follow the face to cover its top.
    c.Fill(Above(Circle({50, 42}, 22), female ? 36.0f : 34.0f), hair);
    c.Fill(Circle({43, 46}, 2.4f), kBlack);
    c.Fill(Circle({57, 46}, 2.4f), kBlack);
    // Keeps only the part of the ring below y 55, which leaves a smile.
    c.Fill(Intersect(Ring({50, 50}, 8, 1.4f), [](vec2 p) { return 55.0f - p.y; }),
           vec4(0.55f, 0.25f, 0.2f, 1.0f));
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr shortens to what is there, so a string shorter than the prefix just compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}

// `number` is a view into `name` and is set before the digits are checked, so it may be used only
// when this returns true.
bool SpeedNumber(std::string_view name, std::string_view& number) {
    if (!StartsWith(name, "sign_speed_")) {
        return false;
    }
    number = name.substr(11);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole rest must be a number: "50" passes, while "50x" stops early, an empty rest does
    // not parse, "-5" is negative and "1000" is too long. The text is kept as written, since it is
    // what gets lettered.
    return ec == std::errc() && ptr == number.data() + number.size() && value >= 0 && number.size() <= 3;
}

// Two named avatars map to fixed variants, and "avatar_0" to "avatar_7" carry the variant as their
// eighth character, odd ones being female. "avatar_female" is variant 6 with `female` set, so it
// differs from "avatar_6".
bool AvatarVariant(std::string_view name, int& variant, bool& female) {
    if (name == "avatar_male" || name == "avatar_female") {
        female = name == "avatar_female";
        variant = female ? 6 : 0;
        return true;
    }
    if (!StartsWith(name, "avatar_") || name.size() != 8 || name[7] < '0' || name[7] > '7') {
        return false;
    }
    variant = name[7] - '0';
    female = variant % 2 == 1;
    return true;
}

using Painter = void (*)(VectorCanvas&);
// A picture that needs only the canvas. The painter is a plain function pointer, so lambdas in the
// table cannot capture anything.
struct Simple {
    std::string_view name;
    Painter paint;
};

// Searched from the top, and listed in this order by FixedPictureNames. PaintPicture tries the
// parsed names first, so an entry starting with "flag_", for instance, would never be reached.
const Simple kSimple[] = {
    {"circle", [](VectorCanvas& c) { c.Fill(Circle(kCentre, 50), kWhite); }},
    {"ring", [](VectorCanvas& c) { c.Fill(Ring(kCentre, 44, 6), kWhite); }},
    {"triangle",
     [](VectorCanvas& c) {
         c.Fill(Polygon({{50, 6}, {96, 90}, {4, 90}}), kWhite);
     }},
    {"star", [](VectorCanvas& c) { c.Fill(StarShape(), kWhite); }},
    {"star_outline",
     [](VectorCanvas& c) {
         const Shape s = StarShape();
         // Turns the filled star into a band just inside its edge: distances from -8 to 0 come out
         // negative. At -4 the result is -4, the middle of the line, while at -20 it is 12, so the
         // centre stays empty.
         c.Fill([s](vec2 p) { return std::abs(s(p) + 4.0f) - 4.0f; }, kWhite);
     }},
    {"padlock", [](VectorCanvas& c) { PaintPadlock(c, false); }},
    {"padlock_open", [](VectorCanvas& c) { PaintPadlock(c, true); }},
    {"check",
     [](VectorCanvas& c) {
         c.Fill(Stroke({{18, 52}, {40, 74}, {82, 28}}, 9), kWhite);
     }},
    {"cross",
     [](VectorCanvas& c) {
         c.Fill(Union(Stroke({{22, 22}, {78, 78}}, 9), Stroke({{78, 22}, {22, 78}}, 9)), kWhite);
     }},
    {"arrow_left",
     [](VectorCanvas& c) {
         c.Fill(Polygon({{8, 50}, {48, 12}, {48, 34}, {92, 34}, {92, 66}, {48, 66}, {48, 88}}), kWhite);
     }},
    {"arrow_right",
     [](VectorCanvas& c) {
         c.Fill(Polygon({{92, 50}, {52, 88}, {52, 66}, {8, 66}, {8, 34}, {52, 34}, {52, 12}}), kWhite);
     }},
    {"arrow_up",
     [](VectorCanvas& c) {
         c.Fill(Polygon({{50, 8}, {88, 48}, {66, 48}, {66, 92}, {34, 92}, {34, 48}, {12, 48}}), kWhite);
     }},
    {"arrow_down",
     [](VectorCanvas& c) {
         c.Fill(Polygon({{50, 92}, {12, 52}, {34, 52}, {34, 8}, {66, 8}, {66, 52}, {88, 52}}), kWhite);
     }},
    {"chevron_left",
     [](VectorCanvas& c) {
         c.Fill(Stroke({{64, 14}, {30, 50}, {64, 86}}, 9), kWhite);
     }},
    {"chevron_right",
     [](VectorCanvas& c) {
         c.Fill(Stroke({{36, 14}, {70, 50}, {36, 86}}, 9), kWhite);
     }},
    {"coin", PaintCoin},
    {"gear", PaintGear},
    {"home",
     [](VectorCanvas& c) {
         c.Fill(Union(Polygon({{50, 8}, {94, 48}, {6, 48}}), RoundedBox({50, 68}, {30, 24}, 2)), kWhite);
         // Translucent black darkens the white wall behind the door instead of cutting a hole
         // through it.
         c.Fill(RoundedBox({50, 76}, {9, 16}, 2), vec4(0.0f, 0.0f, 0.0f, 0.45f));
     }},
    {"play",
     [](VectorCanvas& c) {
         c.Fill(Polygon({{24, 10}, {86, 50}, {24, 90}}), kWhite);
     }},
    {"pause",
     [](VectorCanvas& c) {
         c.Fill(Union(RoundedBox({32, 50}, {11, 40}, 3), RoundedBox({68, 50}, {11, 40}, 3)), kWhite);
     }},
    {"replay", PaintReplay},
    {"share", PaintShare},
    {"sound_on", [](VectorCanvas& c) { PaintSpeaker(c, true); }},
    {"sound_off", [](VectorCanvas& c) { PaintSpeaker(c, false); }},
    {"music",
     [](VectorCanvas& c) {
         c.Fill(Union(Circle({30, 78}, 13), Circle({74, 68}, 13)), kWhite);
         c.Fill(Union(Stroke({{41, 78}, {41, 18}}, 4), Stroke({{85, 68}, {85, 8}}, 4)), kWhite);
         // The beam runs from x 37 to 89, 4 beyond the stems at 41 and 85, and covers their upper
         // ends.
         c.Fill(Polygon({{37, 14}, {89, 4}, {89, 20}, {37, 30}}), kWhite);
     }},
    {"info",
     [](VectorCanvas& c) {
         c.Fill(Subtract(Circle(kCentre, 48), Union(Circle({50, 28}, 7), RoundedBox({50, 62}, {6, 20}, 2))),
                kWhite);
     }},
    {"car", PaintCar},
    {"steering_wheel", PaintSteeringWheel},
    {"pedal", PaintPedal},
    {"steering_wheel_sport", PaintSportWheel},
    {"pedal_accelerator",
     [](VectorCanvas& c) {
         PaintPedalPad(c, {50, 50}, {18, 42});
     }},
    {"pedal_brake",
     [](VectorCanvas& c) {
         PaintPedalPad(c, {50, 54}, {36, 27});
     }},
    {"handbrake", PaintHandbrake},
    {"sign_no_entry",
     [](VectorCanvas& c) {
         c.Fill(Circle(kCentre, 49), kSignRed);
         c.Fill(RoundedBox(kCentre, {36, 9}, 1), kWhite);
     }},
    {"sign_give_way",
     [](VectorCanvas& c) {
         c.Fill(Polygon({{2, 10}, {98, 10}, {50, 94}}), kSignRed);
         c.Fill(Polygon({{20, 20.5f}, {80, 20.5f}, {50, 73}}), kWhite);
     }},
    {"sign_no_parking",
     [](VectorCanvas& c) {
         c.Fill(Circle(kCentre, 49), kSignRed);
         c.Fill(Circle(kCentre, 39), kSignBlue);
         // The slash is clipped at radius 40, one more than the blue disc, so it runs into the red
         // rim without a gap.
         c.Fill(Intersect(Stroke({{20, 20}, {80, 80}}, 6), Circle(kCentre, 40)), kSignRed);
     }},
};

}  // namespace

// The two lettered signs are added by hand because they need a font and so cannot be table
// entries. Speed signs, avatars and flags are left out, as their names carry a parameter. The
// views point at string literals and stay valid.
std::vector<std::string_view> FixedPictureNames() {
    std::vector<std::string_view> names;
    for (const Simple& s : kSimple) {
        names.push_back(s.name);
    }
    names.push_back("sign_stop");
    names.push_back("sign_parking");
    return names;
}

// Any non-empty code after "flag_" counts, since PaintFlag has a pattern for codes it does not
// list.
bool IsPicture(std::string_view name) {
    std::string_view number;
    int variant = 0;
    bool female = false;
    if (SpeedNumber(name, number) || AvatarVariant(name, variant, female) || name == "sign_stop" ||
        name == "sign_parking" || (StartsWith(name, "flag_") && name.size() > 5)) {
        return true;
    }
    return std::any_of(std::begin(kSimple), std::end(kSimple),
                       [&](const Simple& s) { return s.name == name; });
}

// True for the names whose painters use the font. A new picture with text has to be added here as
// well as to PaintPicture.
bool IsLetteredPicture(std::string_view name) {
    std::string_view number;
    return SpeedNumber(name, number) || name == "sign_stop" || name == "sign_parking";
}

// A name that matches nothing leaves the canvas untouched and reports no error, so callers who
// need to know ask IsPicture first. `bold` is used only for the lettered signs.
void PaintPicture(std::string_view name, VectorCanvas& canvas, const Font& bold) {
    std::string_view number;
    int variant = 0;
    bool female = false;
    if (SpeedNumber(name, number)) {
        PaintSpeedSign(canvas, number, bold);
    } else if (name == "sign_stop") {
        PaintStopSign(canvas, bold);
    } else if (name == "sign_parking") {
        PaintParkingSign(canvas, bold);
    } else if (AvatarVariant(name, variant, female)) {
        PaintAvatar(canvas, variant, female);
    } else if (StartsWith(name, "flag_")) {
        PaintFlag(canvas, name.substr(5));
    } else {
        for (const Simple& s : kSimple) {
            if (s.name == name) {
                s.paint(canvas);
                return;
            }
        }
    }
}

}  // namespace qm::engine
