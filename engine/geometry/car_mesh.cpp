#include "engine/geometry/car_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace qm::engine {

namespace {

// A side profile: heights as fractions of the body's height above its lowest point, at places t
// along its length from the tail (0) to the nose (1).
struct ProfilePoint {
    float t;
    float h;
};

struct LampPlacement {
    float height;  // centre, fraction of the body's height
    float width;   // fraction of the body's width
    float tall;    // metres
    float spread;  // centre's distance from the middle, fraction of the half width
};

struct Profile {
    std::vector<ProfilePoint> shoulder;  // top of the painted lower body: tail, deck, bonnet, nose
    std::vector<ProfilePoint> glassTop;  // top of the glasshouse, from rear window to windscreen
    float roofFrom, roofTo;              // where the painted roof covers the glass
    float wheelSpread;                   // wheel centres' distance from the middle, share of half length
    float bPillar;                       // place of the pillar between the side windows
    float shoulderRound;                 // metres of rounding along the shoulder
    LampPlacement head, tail;
};

const Profile& ProfileFor(BodyStyle style) {
    static const std::array<Profile, 4> kProfiles{{
        // Hatchback: short bonnet, tall glasshouse, an upright tailgate.
        {{{0.0f, 0.58f},
          {0.03f, 0.62f},
          {0.07f, 0.63f},
          {0.7f, 0.63f},
          {0.8f, 0.6f},
          {0.96f, 0.54f},
          {1.0f, 0.46f}},
         {{0.05f, 0.63f}, {0.1f, 0.96f}, {0.16f, 1.0f}, {0.54f, 1.0f}, {0.72f, 0.63f}},
         0.15f,
         0.55f,
         0.62f,
         0.4f,
         0.1f,
         {0.5f, 0.2f, 0.13f, 0.72f},
         {0.66f, 0.13f, 0.22f, 0.8f}},
        // Saloon: a separate boot below a sloping rear window.
        {{{0.0f, 0.5f},
          {0.03f, 0.62f},
          {0.08f, 0.65f},
          {0.24f, 0.66f},
          {0.72f, 0.64f},
          {0.82f, 0.6f},
          {0.97f, 0.54f},
          {1.0f, 0.46f}},
         {{0.22f, 0.66f}, {0.36f, 0.98f}, {0.41f, 1.0f}, {0.6f, 1.0f}, {0.75f, 0.64f}},
         0.4f,
         0.61f,
         0.64f,
         0.5f,
         0.12f,
         {0.5f, 0.22f, 0.12f, 0.7f},
         {0.56f, 0.2f, 0.12f, 0.72f}},
        // SUV: tall and square, a long roof to an upright tail, a high bonnet.
        {{{0.0f, 0.56f},
          {0.02f, 0.58f},
          {0.05f, 0.58f},
          {0.73f, 0.58f},
          {0.8f, 0.57f},
          {0.97f, 0.53f},
          {1.0f, 0.48f}},
         {{0.03f, 0.58f}, {0.06f, 0.97f}, {0.09f, 1.0f}, {0.6f, 1.0f}, {0.75f, 0.58f}},
         0.085f,
         0.61f,
         0.64f,
         0.4f,
         0.1f,
         {0.47f, 0.22f, 0.14f, 0.7f},
         {0.6f, 0.1f, 0.3f, 0.84f}},
        // Sports car: low, a long bonnet, a cab set back under a fastback.
        {{{0.0f, 0.47f},
          {0.03f, 0.56f},
          {0.12f, 0.58f},
          {0.55f, 0.57f},
          {0.7f, 0.52f},
          {0.95f, 0.4f},
          {1.0f, 0.33f}},
         {{0.12f, 0.58f}, {0.34f, 0.96f}, {0.42f, 1.0f}, {0.5f, 1.0f}, {0.66f, 0.55f}},
         0.41f,
         0.51f,
         0.62f,
         0.46f,
         0.1f,
         {0.32f, 0.24f, 0.08f, 0.7f},
         {0.5f, 0.26f, 0.08f, 0.68f}},
    }};
    return kProfiles[std::min<size_t>(static_cast<size_t>(style), kProfiles.size() - 1)];
}

float Along(const std::vector<ProfilePoint>& line, float t) {
    if (t <= line.front().t) {
        return line.front().h;
    }
    for (size_t i = 1; i < line.size(); ++i) {
        if (t <= line[i].t) {
            const float f = (t - line[i - 1].t) / std::max(line[i].t - line[i - 1].t, 1e-5f);
            // Eased between points so the lines curve rather than kink.
            const float s = f * f * (3.0f - 2.0f * f);
            return line[i - 1].h + (line[i].h - line[i - 1].h) * glm::mix(f, s, 0.6f);
        }
    }
    return line.back().h;
}

// Metres the body gives up to its outer wheel faces and mirrors on each side.
constexpr float kSideMargin = 0.07f;
// Metres the painted ends stop short of the bumpers and lamps.
constexpr float kEndInset = 0.03f;
constexpr float kArchClearance = 0.05f;

// Steps of each curve at one detail: the full car is sampled evenly; the coarser ones put their
// sections where the outline bends (the arches, the profile's points) and step the flat runs.
struct Tessellation {
    int stations;      // even sections along the body
    int archStations;  // sections across each wheel arch (0: none of their own)
    int cornerSteps;   // steps around each rounded corner of a section
    int roofStations, glassStations, linerSteps;
};

const Tessellation& TessellationFor(MeshDetail detail) {
    static const std::array<Tessellation, 3> kLevels{{
        {64, 0, 4, 16, 28, 12},
        {18, 8, 2, 8, 12, 6},
        {8, 4, 1, 3, 5, 3},
    }};
    return kLevels[std::min<size_t>(static_cast<size_t>(detail), kLevels.size() - 1)];
}

struct Body {
    const Profile& p;
    glm::vec3 half;
    float wheelRadius;
    glm::vec3 wheel;  // front-left wheel centre
    MeshDetail detail;
    const Tessellation& steps;

    float Length() const { return half.z * 2.0f - kEndInset * 2.0f; }
    float Z(float t) const { return -half.z + kEndInset + t * Length(); }
    float T(float z) const { return (z + half.z - kEndInset) / Length(); }
    float Y(float h) const { return -half.y + h * half.y * 2.0f; }
    // Half width of the painted body; narrowing a little into the nose and tail.
    float HalfWidth(float t) const {
        const float edge = std::min(t, 1.0f - t);
        const float s = std::clamp(edge / 0.1f, 0.0f, 1.0f);
        return (half.x - kSideMargin) * (0.9f + 0.1f * s * s * (3.0f - 2.0f * s));
    }
    float ArchRadius() const { return wheelRadius + kArchClearance; }
    // Underside of the body, lifted over the wheels.
    float Bottom(float z) const {
        float y = -half.y;
        for (float wz : {wheel.z, -wheel.z}) {
            const float dz = z - wz;
            const float r = ArchRadius();
            if (std::abs(dz) < r) {
                y = std::max(y, wheel.y + std::sqrt(r * r - dz * dz));
            }
        }
        return y;
    }
};

// Faces keep the winding their outward direction asks for.
void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
    const glm::vec3& pa = mesh.vertices[a].position;
    const glm::vec3 n = glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
    if (glm::dot(n, outward) < 0.0f) {
        std::swap(b, c);
    }
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A closed loop around a section: rounded corners, the top narrower than the bottom.
struct Section {
    float z, bottom, top, halfBottom, halfTop, roundBottom, roundTop;
};

std::vector<glm::vec3> Loop(const Section& s, int cornerSteps) {
    const float tall = std::max(s.top - s.bottom, 0.004f);
    const float rb = std::min({s.roundBottom, tall * 0.45f, s.halfBottom * 0.45f});
    const float rt = std::min({s.roundTop, tall * 0.45f, s.halfTop * 0.45f});
    const float top = s.bottom + tall;
    struct Corner {
        glm::vec2 centre;
        float r, from;
    };
    const Corner corners[4] = {
        {{s.halfBottom - rb, s.bottom + rb}, rb, -glm::half_pi<float>()},
        {{s.halfTop - rt, top - rt}, rt, 0.0f},
        {{-s.halfTop + rt, top - rt}, rt, glm::half_pi<float>()},
        {{-s.halfBottom + rb, s.bottom + rb}, rb, glm::pi<float>()},
    };
    std::vector<glm::vec3> points;
    for (const Corner& c : corners) {
        for (int i = 0; i <= cornerSteps; ++i) {
            const float a =
                c.from + glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(cornerSteps);
            points.emplace_back(c.centre.x + c.r * std::cos(a), c.centre.y + c.r * std::sin(a), s.z);
        }
    }
    return points;
}

// Sections joined into a skin with smooth normals, closed by flat end caps.
void Loft(MeshData& mesh, const std::vector<Section>& sections, int cornerSteps) {
    if (sections.size() < 2) {
        return;
    }
    std::vector<std::vector<glm::vec3>> loops;
    loops.reserve(sections.size());
    for (const Section& s : sections) {
        loops.push_back(Loop(s, cornerSteps));
    }
    const auto ring = static_cast<uint32_t>(loops.front().size());
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (const auto& loop : loops) {
        for (const glm::vec3& p : loop) {
            mesh.vertices.push_back(MeshVertex{p, glm::vec3(0.0f), {p.z, p.y + std::abs(p.x)}});
        }
    }
    const auto axis = [&](size_t i) {
        const Section& s = sections[i];
        return glm::vec3(0.0f, (s.bottom + s.top) * 0.5f, s.z);
    };
    const size_t firstIndex = mesh.indices.size();
    for (uint32_t i = 0; i + 1 < loops.size(); ++i) {
        for (uint32_t j = 0; j < ring; ++j) {
            const uint32_t a = first + i * ring + j;
            const uint32_t b = first + i * ring + (j + 1) % ring;
            const uint32_t c = b + ring;
            const uint32_t d = a + ring;
            const glm::vec3 centre =
                (mesh.vertices[a].position + mesh.vertices[b].position + mesh.vertices[c].position) / 3.0f;
            const glm::vec3 out = centre - (axis(i) + axis(i + 1)) * 0.5f;
            AddTriangle(mesh, a, b, c, out);
            AddTriangle(mesh, a, c, d, out);
        }
    }
    for (size_t k = firstIndex; k < mesh.indices.size(); k += 3) {
        MeshVertex& a = mesh.vertices[mesh.indices[k]];
        MeshVertex& b = mesh.vertices[mesh.indices[k + 1]];
        MeshVertex& c = mesh.vertices[mesh.indices[k + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (uint32_t v = first; v < mesh.vertices.size(); ++v) {
        const float len = glm::length(mesh.vertices[v].normal);
        mesh.vertices[v].normal = len > 1e-9f ? mesh.vertices[v].normal / len : glm::vec3(0, 1, 0);
    }
    for (const size_t end : {size_t{0}, loops.size() - 1}) {
        const glm::vec3 n(0.0f, 0.0f, end == 0 ? -1.0f : 1.0f);
        glm::vec3 centre(0.0f);
        for (const glm::vec3& p : loops[end]) {
            centre += p / static_cast<float>(ring);
        }
        const auto middle = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back(MeshVertex{centre, n, {centre.x, centre.y}});
        for (const glm::vec3& p : loops[end]) {
            mesh.vertices.push_back(MeshVertex{p, n, {p.x, p.y}});
        }
        for (uint32_t j = 0; j < ring; ++j) {
            AddTriangle(mesh, middle, middle + 1 + j, middle + 1 + (j + 1) % ring, n);
        }
    }
}

void AddBox(MeshData& mesh, glm::vec3 centre, glm::vec3 size, float round, MeshDetail detail) {
    MeshShape box{MeshKind::RoundedBox, size, round, 16};
    box.detail = detail;
    const MeshData part = BuildMesh(box);
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (MeshVertex v : part.vertices) {
        v.position += centre;
        mesh.vertices.push_back(v);
    }
    for (uint32_t i : part.indices) {
        mesh.indices.push_back(first + i);
    }
}

Section BodySection(const Body& b, float t) {
    const float z = b.Z(t);
    const float hw = b.HalfWidth(t);
    return {z, b.Bottom(z), b.Y(Along(b.p.shoulder, t)), hw, hw * 0.95f, 0.06f, b.p.shoulderRound};
}

// The glasshouse between the shoulder and the roof line, leaning in towards the top.
Section GlassSection(const Body& b, float t, float grow) {
    const float z = b.Z(t);
    const float hw = b.HalfWidth(t);
    const float bottom = b.Y(Along(b.p.shoulder, t)) - 0.04f;
    const float top = std::max(b.Y(Along(b.p.glassTop, t)) - 0.035f, bottom + 0.05f);
    return {z, bottom, top + grow, hw * 0.93f + grow, hw * 0.8f + grow, 0.04f, 0.1f};
}

std::vector<Section> Sweep(float from, float to, int count, const auto& at) {
    std::vector<Section> sections;
    for (int i = 0; i <= count; ++i) {
        sections.push_back(at(from + (to - from) * static_cast<float>(i) / static_cast<float>(count)));
    }
    return sections;
}

// Places along the body for its sections: even steps, and at the coarser details the profile's
// own points and a fan of sections across each arch, so that the arches stay round.
std::vector<float> BodyStations(const Body& b) {
    std::vector<float> ts;
    const int even = b.steps.stations;
    for (int i = 0; i <= even; ++i) {
        ts.push_back(static_cast<float>(i) / static_cast<float>(even));
    }
    if (b.steps.archStations > 0) {
        for (const ProfilePoint& point : b.p.shoulder) {
            ts.push_back(point.t);
        }
        const float r = b.ArchRadius();
        for (const float wz : {b.wheel.z, -b.wheel.z}) {
            for (int i = 0; i <= b.steps.archStations; ++i) {
                const float a =
                    glm::pi<float>() * static_cast<float>(i) / static_cast<float>(b.steps.archStations);
                ts.push_back(b.T(wz + r * std::cos(a)));
            }
        }
        std::sort(ts.begin(), ts.end());
        // Sections closer than a centimetre add triangles and nothing else.
        const float close = 0.01f / b.Length();
        std::vector<float> kept;
        for (const float t : ts) {
            if (t >= 0.0f && t <= 1.0f && (kept.empty() || t - kept.back() > close)) {
                kept.push_back(t);
            }
        }
        if (kept.back() < 1.0f) {
            kept.back() = 1.0f;
        }
        ts = std::move(kept);
    }
    return ts;
}

void BuildBody(MeshData& mesh, const Body& b) {
    std::vector<Section> body;
    for (const float t : BodyStations(b)) {
        body.push_back(BodySection(b, t));
    }
    const int corners = b.steps.cornerSteps;
    Loft(mesh, body, corners);
    // The roof over the glass, and the pillar between the side windows.
    Loft(mesh,
         Sweep(b.p.roofFrom, b.p.roofTo, b.steps.roofStations,
               [&](float t) {
                   // Thinning into the glass at both ends, so the roof reads as one panel with it.
                   const float u = (t - b.p.roofFrom) / std::max(b.p.roofTo - b.p.roofFrom, 1e-4f);
                   const float swell = std::pow(std::max(std::sin(glm::pi<float>() * u), 0.0f), 0.35f);
                   Section s = GlassSection(b, t, 0.012f * swell);
                   s.bottom = s.top - 0.07f;
                   s.top += (0.035f - 0.012f) * swell;
                   return s;
               }),
         corners);
    const float halfPillar = 0.05f / b.Length();
    Loft(mesh,
         Sweep(b.p.bPillar - halfPillar, b.p.bPillar + halfPillar, 1,
               [&](float t) { return GlassSection(b, t, 0.008f); }),
         corners);
}

void BuildGlass(MeshData& mesh, const Body& b) {
    const std::vector<ProfilePoint>& g = b.p.glassTop;
    Loft(mesh,
         Sweep(g.front().t, g.back().t, b.steps.glassStations,
               [&](float t) { return GlassSection(b, t, 0.0f); }),
         b.steps.cornerSteps);
}

// The dark inside of an arch, seen between the tyre and the body.
void AddArchLiner(MeshData& mesh, const Body& b, glm::vec3 centre, float side) {
    const int steps = b.steps.linerSteps;
    const float r = b.ArchRadius() - 0.004f;
    const float outer = side * (b.HalfWidth(0.5f) - 0.004f);
    const float inner = side * (b.HalfWidth(0.5f) - 0.4f);
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i <= steps; ++i) {
        const float a = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
        const glm::vec3 radial(0.0f, std::sin(a), std::cos(a));
        const glm::vec3 p = glm::vec3(0.0f, centre.y, centre.z) + radial * r;
        // Facing the wheel: the liner is seen from inside the arch.
        mesh.vertices.push_back(MeshVertex{{outer, p.y, p.z}, -radial, {p.z, 0.0f}});
        mesh.vertices.push_back(MeshVertex{{inner, p.y, p.z}, -radial, {p.z, 0.4f}});
    }
    for (int i = 0; i < steps; ++i) {
        const uint32_t a = first + static_cast<uint32_t>(i) * 2;
        const float angle = glm::pi<float>() * (static_cast<float>(i) + 0.5f) / static_cast<float>(steps);
        const glm::vec3 in(0.0f, -std::sin(angle), -std::cos(angle));
        AddTriangle(mesh, a, a + 1, a + 3, in);
        AddTriangle(mesh, a, a + 3, a + 2, in);
    }
}

void BuildTrim(MeshData& mesh, const Body& b) {
    const glm::vec3& h = b.half;
    const float bumperHalf = b.HalfWidth(0.0f) + 0.02f;
    for (const float end : {1.0f, -1.0f}) {
        const float t = end > 0 ? 1.0f : 0.0f;
        const float shoulder = b.Y(Along(b.p.shoulder, t));
        const float tall = std::min(0.22f, (shoulder + h.y) * 0.4f);
        AddBox(mesh, {0.0f, -h.y + 0.05f + tall * 0.5f, end * (h.z - 0.1f)}, {bumperHalf * 2.0f, tall, 0.2f},
               0.06f, b.detail);
    }
    const LampPlacement& lamp = b.p.head;
    AddBox(mesh, {0.0f, b.Y(lamp.height) - 0.02f, h.z - kEndInset - 0.01f},
           {h.x * 2.0f * 0.32f, std::max(lamp.tall, 0.1f), 0.05f}, 0.02f, b.detail);
    // Sills between the arches.
    const float sillFrom = -b.wheel.z + b.ArchRadius();
    const float sillTo = b.wheel.z - b.ArchRadius();
    for (const float side : {1.0f, -1.0f}) {
        AddBox(mesh, {side * (b.HalfWidth(0.5f) - 0.02f), -h.y + 0.07f, (sillFrom + sillTo) * 0.5f},
               {0.07f, 0.1f, std::max(sillTo - sillFrom, 0.1f)}, 0.03f, b.detail);
        const float mirrorT = b.p.glassTop.back().t - 0.03f;
        AddBox(mesh, {side * (h.x - 0.06f), b.Y(Along(b.p.shoulder, mirrorT)) + 0.09f, b.Z(mirrorT)},
               {0.12f, 0.1f, 0.16f}, 0.04f, b.detail);
        for (const float end : {1.0f, -1.0f}) {
            AddArchLiner(mesh, b, {0.0f, b.wheel.y, end * b.wheel.z}, side);
        }
    }
}

void BuildLamps(MeshData& mesh, const Body& b, const LampPlacement& lamp, float end) {
    const float t = end > 0 ? 1.0f : 0.0f;
    const float hw = b.HalfWidth(t);
    // Never above the end of the body they are set into, whatever its height there.
    const float y = std::min(b.Y(lamp.height), b.Y(Along(b.p.shoulder, t)) - lamp.tall * 0.5f - 0.04f);
    for (const float side : {1.0f, -1.0f}) {
        const glm::vec3 size(b.half.x * 2.0f * lamp.width, lamp.tall, 0.06f);
        const float x = side * std::min(hw * lamp.spread, hw - size.x * 0.5f);
        AddBox(mesh, {x, y, end * (b.half.z - 0.03f)}, size, std::min(0.04f, lamp.tall * 0.4f), b.detail);
    }
}

}  // namespace

glm::vec3 CarWheelCentre(BodyStyle style, glm::vec3 size, float radius) {
    const Profile& p = ProfileFor(style);
    const glm::vec3 half = size * 0.5f;
    return {-(half.x - 0.13f), -half.y + 0.25f * radius, p.wheelSpread * (half.z - kEndInset)};
}

void BuildCarPart(MeshData& mesh, const MeshShape& shape) {
    const glm::vec3 size = glm::max(shape.size, glm::vec3(0.5f));
    const float radius = std::clamp(shape.radius, 0.1f, size.y * 0.4f);
    const Body body{ProfileFor(shape.style),
                    size * 0.5f,
                    radius,
                    CarWheelCentre(shape.style, size, radius),
                    shape.detail,
                    TessellationFor(shape.detail)};
    switch (shape.kind) {
        case MeshKind::CarBody:
            BuildBody(mesh, body);
            break;
        case MeshKind::CarGlass:
            BuildGlass(mesh, body);
            break;
        case MeshKind::CarTrim:
            BuildTrim(mesh, body);
            break;
        case MeshKind::CarHeadLights:
            BuildLamps(mesh, body, body.p.head, 1.0f);
            break;
        case MeshKind::CarTailLights:
            BuildLamps(mesh, body, body.p.tail, -1.0f);
            break;
        default:
            break;
    }
}

}  // namespace qm::engine
