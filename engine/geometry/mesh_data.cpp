/*
 * Turns a shape description into vertices and triangle indices, and gives matching bounds for it.
 * The entry point clamps size and segment count, then picks one builder by kind, while car parts
 * are passed on to their own builder. Builders work in half extents around the origin and append
 * to the mesh they are given. They take their first index from the current vertex count, so a
 * cylinder can be joined from a side and two caps. Except on the blob, texture coordinates are
 * lengths in metres.
 */
#include "engine/geometry/mesh_data.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/geometry/car_mesh.h"

namespace qm::engine {

namespace {

// Half extents therefore never fall below 0.0005, which keeps the divisions by half extents in
// BuildSide and BuildSphere away from zero for flat, empty or negative sizes.
constexpr float kMinSize = 0.001f;

// Splits the quad along the a–c diagonal. Corners must run counter-clockwise seen from outside,
// since both triangles inherit that order.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// Returns the new vertex's index. Builders often keep only the first one and reach the rest as a +
// 1, a + 2 and so on, so the order of their calls is part of the index layout.
uint32_t AddVertex(MeshData& mesh, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    mesh.vertices.push_back(MeshVertex{p, n, uv});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// One face of a box: `n` its outward normal, `u` and `v` the in-plane axes with u × v = n.
struct Face {
    glm::vec3 n, u, v;
};
// The winding in both box builders relies on u × v = n, as in the first row: (0,0,-1) × (0,1,0) =
// (1,0,0). The axes must also stay unit length and axis-aligned, because the builders read half
// extents through dot(abs(axis), half).
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// Grid coordinates along one axis of a rounded box face, from -h to h: the rounded band near each
// edge gets `steps` points spaced by tan() so that, once pushed out onto the rounding, they lie
// evenly along the arc; the flat middle needs no points of its own.
std::vector<float> RoundedAxis(float h, float r, int steps) {
    // Holds 2 * (steps + 1) ascending values. With h = 1, r = 0.2 and steps = 2 they are about -1,
    // -0.883, -0.8, 0.8, 0.883 and 1.
    std::vector<float> values;
    const float inner = h - r;
    for (int i = steps; i >= 0; --i) {
        const float angle = glm::quarter_pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
        // tan runs from 1 at 45 degrees down to 0, so this starts at the edge, -h, and ends where
        // the flat part begins. Each face covers 45 degrees of an edge's arc and its neighbour
        // covers the other 45.
        values.push_back(-inner - r * std::tan(angle));
    }
    for (int i = 0; i <= steps; ++i) {
        const float angle = glm::quarter_pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
        values.push_back(inner + r * std::tan(angle));
    }
    return values;
}

void BuildRoundedBox(MeshData& mesh, glm::vec3 half, float radius, int segments) {
    // Staying just under the smallest half extent keeps the inner box positive on each axis, so
    // the clamp bounds below never cross. A negative radius becomes 0, giving sharp edges.
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}) * 0.999f);
    // Points per rounded band follow the segment count: 24 gives 3 steps and 64 gives 8, with 2 as
    // the floor.
    const int steps = std::max(2, segments / 8);
    const glm::vec3 inner = half - glm::vec3(r);
    for (const Face& face : kFaces) {
        // The axes are unit vectors along x, y or z, so the dot product with their absolute value
        // picks out that axis's half extent. For the +x face, u lies along z and hu is half.z.
        const float hu = glm::dot(glm::abs(face.u), half);
        const float hv = glm::dot(glm::abs(face.v), half);
        const float hn = glm::dot(glm::abs(face.n), half);
        const std::vector<float> us = RoundedAxis(hu, r, steps);
        const std::vector<float> vs = RoundedAxis(hv, r, steps);
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        for (float v : vs) {
            for (float u : us) {
                const glm::vec3 onCube = face.n * hn + face.u * u + face.v * v;
                // The nearest point of the inner box. Over the flat middle it lies straight below
                // the surface point; near edges and corners it stays on the inner box's edge or
                // corner, so the offset fans out into a rounding.
                const glm::vec3 core = glm::clamp(onCube, -inner, inner);
                const glm::vec3 out = onCube - core;
                const float len = glm::length(out);
                // With a radius of 0 the core and surface points coincide and there is no
                // direction to normalise, so the face normal stands in.
                const glm::vec3 normal = len > 1e-6f ? out / len : face.n;
                AddVertex(mesh, core + normal * r, normal, {u, v});
            }
        }
        const auto row = static_cast<uint32_t>(us.size());
        for (uint32_t j = 0; j + 1 < vs.size(); ++j) {
            for (uint32_t i = 0; i + 1 < row; ++i) {
                const uint32_t a = first + j * row + i;
                // The grid is stored row by row along u, so a + row is the same column one step up
                // v. The order is counter-clockwise because u × v = n.
                AddQuad(mesh, a, a + 1, a + row + 1, a + row);
            }
        }
    }
}

void BuildBox(MeshData& mesh, glm::vec3 half) {
    for (const Face& face : kFaces) {
        const float hu = glm::dot(glm::abs(face.u), half);
        const float hv = glm::dot(glm::abs(face.v), half);
        const glm::vec3 c = face.n * glm::dot(glm::abs(face.n), half);
        // Faces share no vertices, since each corner needs a different normal per face: 24
        // vertices and 36 indices in all.
        const uint32_t a = AddVertex(mesh, c - face.u * hu - face.v * hv, face.n, {-hu, -hv});
        AddVertex(mesh, c + face.u * hu - face.v * hv, face.n, {hu, -hv});
        AddVertex(mesh, c + face.u * hu + face.v * hv, face.n, {hu, hv});
        AddVertex(mesh, c - face.u * hu + face.v * hv, face.n, {-hu, hv});
        AddQuad(mesh, a, a + 1, a + 2, a + 3);
    }
}

// A single quad at y = 0 that ignores half.y and faces up only.
void BuildPlane(MeshData& mesh, glm::vec3 half) {
    const glm::vec3 up(0, 1, 0);
    const uint32_t a = AddVertex(mesh, {-half.x, 0, half.z}, up, {-half.x, half.z});
    AddVertex(mesh, {half.x, 0, half.z}, up, {half.x, half.z});
    AddVertex(mesh, {half.x, 0, -half.z}, up, {half.x, -half.z});
    AddVertex(mesh, {-half.x, 0, -half.z}, up, {-half.x, -half.z});
    AddQuad(mesh, a, a + 1, a + 2, a + 3);
}

// A flat disc at height y facing up (+1) or down (-1).
void AddCap(MeshData& mesh, glm::vec3 half, float y, float facing, int segments) {
    const glm::vec3 n(0, facing, 0);
    const uint32_t centre = AddVertex(mesh, {0, y, 0}, n, {0, 0});
    // The last rim vertex repeats the first position, so the triangles below can use a + 1 without
    // wrapping.
    for (int i = 0; i <= segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 p(std::cos(a) * half.x, y, -std::sin(a) * half.z);
        AddVertex(mesh, p, n, {p.x, p.z});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = centre + 1 + static_cast<uint32_t>(i);
        // The rim runs counter-clockwise seen from above, so a cap facing down has to swap two
        // corners to face outwards.
        if (facing > 0) {
            mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
        } else {
            mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
        }
    }
}

// Side of a cylinder (topScale 1) or cone (topScale 0) standing along y.
void BuildSide(MeshData& mesh, glm::vec3 half, float topScale, int segments) {
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    // Horizontal shrink per unit of height. For a cone with all half extents 1 this is 0.5, and
    // the normal (1, 0.5, 0) is perpendicular to the side's direction (-1, 2, 0).
    const float slope = (1.0f - topScale) / (2.0f * half.y);
    // Exact for a circle, an approximation for an ellipse.
    const float circumference = glm::pi<float>() * (half.x + half.z);
    // The closing column repeats the first one's position but has u equal to the circumference;
    // sharing the first column would run the whole texture backwards across the last segment.
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float a = glm::two_pi<float>() * t;
        const glm::vec3 ring(std::cos(a), 0, -std::sin(a));
        // Outward normal of the (elliptic) side, tilted up by the cone's slope.
        const glm::vec3 n = glm::normalize(glm::vec3(ring.x / half.x, slope, ring.z / half.z));
        const float u = t * circumference;
        AddVertex(mesh, {ring.x * half.x, -half.y, ring.z * half.z}, n, {u, -half.y});
        AddVertex(mesh, {ring.x * half.x * topScale, half.y, ring.z * half.z * topScale}, n, {u, half.y});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        const uint32_t a = first + i * 2;
        // Bottom vertices have even offsets and top ones odd. On a cone, a + 1 and a + 3 meet at
        // the tip, so the second triangle of each quad has no area.
        AddQuad(mesh, a, a + 2, a + 3, a + 1);
    }
}

void BuildSphere(MeshData& mesh, glm::vec3 half, int segments) {
    const int rings = std::max(2, segments / 2);
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (int j = 0; j <= rings; ++j) {
        const float phi = glm::pi<float>() * static_cast<float>(j) / static_cast<float>(rings);
        // Exactly on the axis at the poles, so the triangles there close without slivers.
        const float ringRadius = (j == 0 || j == rings) ? 0.0f : std::sin(phi);
        const float height = j == 0 ? 1.0f : j == rings ? -1.0f : std::cos(phi);
        for (int i = 0; i <= segments; ++i) {
            const float theta = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec3 unit(ringRadius * std::cos(theta), height, -ringRadius * std::sin(theta));
            const glm::vec3 p = unit * half;
            // An ellipsoid's normal is the position divided by the squared half extents, which
            // equals unit / half. Using unit itself would be right only when all three extents
            // match.
            const glm::vec3 n = glm::normalize(unit / half);
            AddVertex(mesh, p, n, {theta * half.x, phi * half.y});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(rings); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            const uint32_t a = first + j * row + i;
            AddQuad(mesh, a, a + row, a + row + 1, a + 1);
        }
    }
}

// Gable ends, two roof slopes and a flat underside.
void BuildRoof(MeshData& mesh, glm::vec3 half) {
    const glm::vec3 ridgeL(-half.x, half.y, 0), ridgeR(half.x, half.y, 0);
    for (const float side : {1.0f, -1.0f}) {
        // Perpendicular to the slope: with half.y = 2 and half.z = 3 the normal is (0, 3, ±4) / 5,
        // and the slope length below is 5.
        const glm::vec3 n = glm::normalize(glm::vec3(0, half.z, side * half.y * 2.0f));
        const glm::vec3 eaveL(-half.x, -half.y, side * half.z), eaveR(half.x, -half.y, side * half.z);
        const float slope = std::sqrt(half.z * half.z + 4.0f * half.y * half.y);
        const uint32_t a = AddVertex(mesh, eaveL, n, {-half.x, 0});
        AddVertex(mesh, eaveR, n, {half.x, 0});
        AddVertex(mesh, ridgeR, n, {half.x, slope});
        AddVertex(mesh, ridgeL, n, {-half.x, slope});
        // The far slope mirrors the near one with the same vertex order, so its winding is
        // reversed to keep it facing outwards.
        if (side > 0) {
            AddQuad(mesh, a, a + 1, a + 2, a + 3);
        } else {
            AddQuad(mesh, a, a + 3, a + 2, a + 1);
        }
    }
    for (const float end : {1.0f, -1.0f}) {
        const glm::vec3 n(end, 0, 0);
        const uint32_t a = AddVertex(mesh, {end * half.x, -half.y, -half.z}, n, {-half.z, -half.y});
        AddVertex(mesh, {end * half.x, -half.y, half.z}, n, {half.z, -half.y});
        AddVertex(mesh, {end * half.x, half.y, 0}, n, {0, half.y});
        if (end > 0) {
            mesh.indices.insert(mesh.indices.end(), {a + 1, a, a + 2});
        } else {
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 2});
        }
    }
    const glm::vec3 down(0, -1, 0);
    const uint32_t a = AddVertex(mesh, {-half.x, -half.y, -half.z}, down, {-half.x, -half.z});
    AddVertex(mesh, {half.x, -half.y, -half.z}, down, {half.x, -half.z});
    AddVertex(mesh, {half.x, -half.y, half.z}, down, {half.x, half.z});
    AddVertex(mesh, {-half.x, -half.y, half.z}, down, {-half.x, half.z});
    AddQuad(mesh, a, a + 1, a + 2, a + 3);
}

// Rings of a rounded rectangle (a squircle) growing from the middle; texture u is 0 at the middle
// and 0.5 at the rim, so the fade follows the shape.
void BuildBlob(MeshData& mesh, glm::vec3 half, int segments) {
    const glm::vec3 up(0, 1, 0);
    const uint32_t centre = AddVertex(mesh, {0, 0, 0}, up, {0, 0});
    constexpr float kRings[] = {0.45f, 0.75f, 1.0f};
    const auto ring = static_cast<uint32_t>(segments);
    for (const float f : kRings) {
        for (int i = 0; i < segments; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            // Exponent 0.5 of the signed cosine flattens the sides towards a rectangle.
            const float x = std::copysign(std::pow(std::abs(c), 0.5f), c);
            const float z = std::copysign(std::pow(std::abs(s), 0.5f), s);
            AddVertex(mesh, {x * half.x * f, 0, -z * half.z * f}, up, {0.5f * f, 0});
        }
    }
    for (uint32_t i = 0; i < ring; ++i) {
        // Rings have no repeated closing vertex, so the last segment wraps to the first by modulo.
        // This leaves no texture seam, as the coordinates depend only on the ring.
        mesh.indices.insert(mesh.indices.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % ring});
    }
    // Joins each ring to the next one out, giving two bands for three rings.
    for (uint32_t r = 0; r + 1 < std::size(kRings); ++r) {
        const uint32_t inner = centre + 1 + r * ring;
        for (uint32_t i = 0; i < ring; ++i) {
            const uint32_t j = (i + 1) % ring;
            AddQuad(mesh, inner + i, inner + ring + i, inner + ring + j, inner + j);
        }
    }
}

}  // namespace

MeshData BuildMesh(const MeshShape& shape) {
    MeshData mesh;
    const glm::vec3 half = glm::max(shape.size, glm::vec3(kMinSize)) * 0.5f;
    const int segments = std::clamp(shape.segments, 3, 64);
    switch (shape.kind) {
        case MeshKind::Box:
            BuildBox(mesh, half);
            break;
        case MeshKind::RoundedBox:
            BuildRoundedBox(mesh, half, shape.radius, segments);
            break;
        case MeshKind::Plane:
            BuildPlane(mesh, half);
            break;
        case MeshKind::Cylinder:
            BuildSide(mesh, half, 1.0f, segments);
            AddCap(mesh, half, half.y, 1.0f, segments);
            AddCap(mesh, half, -half.y, -1.0f, segments);
            break;
        case MeshKind::Sphere:
            BuildSphere(mesh, half, segments);
            break;
        // No top cap, as the side already closes at the tip.
        case MeshKind::Cone:
            BuildSide(mesh, half, 0.0f, segments);
            AddCap(mesh, half, -half.y, -1.0f, segments);
            break;
        case MeshKind::Roof:
            BuildRoof(mesh, half);
            break;
        case MeshKind::Blob:
            // At least 16 segments, so that the rounded outline keeps its shape at low settings.
            BuildBlob(mesh, half, std::max(segments, 16));
            break;
        case MeshKind::CarBody:
        case MeshKind::CarGlass:
        case MeshKind::CarTrim:
        case MeshKind::CarHeadLights:
        case MeshKind::CarTailLights:
            // Receives the original shape, without the size floor and segment clamp applied above.
            BuildCarPart(mesh, shape);
            break;
    }
    return mesh;
}

glm::vec3 BoundingHalfExtents(const MeshShape& shape) {
    // Must use the same size floor as BuildMesh, or the bounds could be smaller than the mesh.
    glm::vec3 half = glm::max(shape.size, glm::vec3(kMinSize)) * 0.5f;
    // Both are built entirely at y = 0, whatever size.y says.
    if (shape.kind == MeshKind::Plane || shape.kind == MeshKind::Blob) {
        half.y = 0.0f;
    }
    return half;
}

float BoundingRadius(const MeshShape& shape) {
    // Distance to the corner of the bounding box: half extents (1, 2, 2) give 3. For round shapes
    // this is larger than needed, but still encloses them.
    return glm::length(BoundingHalfExtents(shape));
}

}  // namespace qm::engine
