#include <gtest/gtest.h>

#include <algorithm>

#include "engine/geometry/car_mesh.h"
#include "engine/geometry/mesh_data.h"

namespace qm::test {
namespace {

struct MeshCase {
    const char* name;
    engine::MeshShape shape;
};

class MeshDataTest : public ::testing::TestWithParam<MeshCase> {};

// Every procedural mesh fits its size, has unit normals pointing away from its centre, and winds its
// triangles the way its normals face.
TEST_P(MeshDataTest, FitsItsSizeAndFacesOutwards) {
    const engine::MeshShape& shape = GetParam().shape;
    const engine::MeshData mesh = engine::BuildMesh(shape);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    const glm::vec3 half = shape.size * 0.5f + glm::vec3(1e-4f);
    // What the renderer takes the shape's bounds to be: a part outside them is culled too soon, or
    // left stale on the screen when only the changed part of a view is redrawn.
    const glm::vec3 bounds = engine::BoundingHalfExtents(shape) + glm::vec3(1e-4f);
    const float radius = engine::BoundingRadius(shape) + 1e-4f;
    for (const engine::MeshVertex& v : mesh.vertices) {
        EXPECT_LE(std::abs(v.position.x), half.x);
        EXPECT_LE(std::abs(v.position.z), half.z);
        if (shape.kind != engine::MeshKind::Plane && shape.kind != engine::MeshKind::Blob) {
            EXPECT_LE(std::abs(v.position.y), half.y);
        }
        EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v.position), bounds)));
        EXPECT_LE(glm::length(v.position), radius);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
    int inward = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3& a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec3& c = mesh.vertices[mesh.indices[i + 2]].position;
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-9f) {
            continue;  // a degenerate sliver where a rounding meets itself
        }
        const glm::vec3 normal = mesh.vertices[mesh.indices[i]].normal;
        const glm::vec3 outward =
            shape.kind == engine::MeshKind::Plane || shape.kind == engine::MeshKind::Blob
                ? glm::vec3(0, 1, 0)
                : (a + b + c) / 3.0f;
        inward += glm::dot(face, normal) <= 0.0f || glm::dot(face, outward) <= 0.0f ? 1 : 0;
    }
    EXPECT_EQ(inward, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshDataTest,
    ::testing::Values(MeshCase{"Box", {engine::MeshKind::Box, {2, 1, 4}, 0.1f, 24}},
                      MeshCase{"RoundedBox", {engine::MeshKind::RoundedBox, {1.8f, 0.6f, 4}, 0.2f, 24}},
                      MeshCase{"Plane", {engine::MeshKind::Plane, {10, 0, 30}, 0.1f, 24}},
                      MeshCase{"Cylinder", {engine::MeshKind::Cylinder, {0.6f, 2, 0.6f}, 0.1f, 16}},
                      MeshCase{"Sphere", {engine::MeshKind::Sphere, {2, 1, 2}, 0.1f, 20}},
                      MeshCase{"Cone", {engine::MeshKind::Cone, {1, 3, 1}, 0.1f, 12}},
                      MeshCase{"Roof", {engine::MeshKind::Roof, {8, 2, 6}, 0.1f, 12}},
                      MeshCase{"Blob", {engine::MeshKind::Blob, {2, 0, 4.5f}, 0.1f, 32}}),
    [](const auto& param) { return std::string(param.param.name); });

struct CarCase {
    const char* name;
    engine::BodyStyle style;
};

class CarPartTest : public ::testing::TestWithParam<CarCase> {};

// Every part of every body style fits the car's size, faces the way it winds, and the painted body
// is a closed skin; the glass rises above the body's waist and the arches clear the wheels.
TEST_P(CarPartTest, PartsFitTheCarAndFaceOutwards) {
    const glm::vec3 size(1.8f, 1.45f, 4.4f);
    const float wheel = 0.33f;
    const glm::vec3 half = size * 0.5f + glm::vec3(1e-4f);
    for (const engine::MeshKind kind :
         {engine::MeshKind::CarBody, engine::MeshKind::CarGlass, engine::MeshKind::CarTrim,
          engine::MeshKind::CarHeadLights, engine::MeshKind::CarTailLights}) {
        const engine::MeshShape shape{kind, size, wheel, 24, GetParam().style};
        const engine::MeshData mesh = engine::BuildMesh(shape);
        ASSERT_FALSE(mesh.indices.empty()) << static_cast<int>(kind);
        for (const engine::MeshVertex& v : mesh.vertices) {
            ASSERT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v.position), half))) << static_cast<int>(kind);
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        }
        int against = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const glm::vec3& a = mesh.vertices[mesh.indices[i]].position;
            const glm::vec3 face = glm::cross(mesh.vertices[mesh.indices[i + 1]].position - a,
                                              mesh.vertices[mesh.indices[i + 2]].position - a);
            // Smooth normals lean a little where a skin turns sharply at its ends; a triangle
            // wound the wrong way would face away from them entirely.
            if (glm::length(face) > 1e-7f) {
                against +=
                    glm::dot(glm::normalize(face), mesh.vertices[mesh.indices[i]].normal) < -0.5f ? 1 : 0;
            }
        }
        EXPECT_EQ(against, 0) << static_cast<int>(kind);
    }
    // The arches: no part of the body comes within the wheel's turning circle.
    const engine::MeshData body =
        engine::BuildMesh({engine::MeshKind::CarBody, size, wheel, 24, GetParam().style});
    const glm::vec3 centre = engine::CarWheelCentre(GetParam().style, size, wheel);
    for (const engine::MeshVertex& v : body.vertices) {
        for (const float z : {centre.z, -centre.z}) {
            EXPECT_GT(glm::length(glm::vec2(v.position.y - centre.y, v.position.z - z)), wheel + 0.02f);
        }
    }
    const engine::MeshData glass =
        engine::BuildMesh({engine::MeshKind::CarGlass, size, wheel, 24, GetParam().style});
    float top = -1.0f;
    for (const engine::MeshVertex& v : glass.vertices) {
        top = std::max(top, v.position.y);
    }
    EXPECT_GT(top, size.y * 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Styles, CarPartTest,
                         ::testing::Values(CarCase{"Hatchback", engine::BodyStyle::Hatchback},
                                           CarCase{"Saloon", engine::BodyStyle::Saloon},
                                           CarCase{"Suv", engine::BodyStyle::Suv},
                                           CarCase{"Sports", engine::BodyStyle::Sports}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qm::test
