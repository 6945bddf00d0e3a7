#include <gtest/gtest.h>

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
    const float radius = engine::BoundingRadius(shape) + 1e-4f;
    for (const engine::MeshVertex& v : mesh.vertices) {
        EXPECT_LE(std::abs(v.position.x), half.x);
        EXPECT_LE(std::abs(v.position.z), half.z);
        if (shape.kind != engine::MeshKind::Plane) {
            EXPECT_LE(std::abs(v.position.y), half.y);
        }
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
            shape.kind == engine::MeshKind::Plane ? glm::vec3(0, 1, 0) : (a + b + c) / 3.0f;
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
                      MeshCase{"Cone", {engine::MeshKind::Cone, {1, 3, 1}, 0.1f, 12}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qm::test
