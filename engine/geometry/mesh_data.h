#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/mesh_shape.h"

namespace qm::engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    // Surface coordinates in metres, so a texture's repeats per metre hold on any size.
    glm::vec2 uv;
};

// Triangles (counter-clockwise seen from outside) of a procedural mesh.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// Builds the triangles of `shape`. Sizes below a millimetre are raised to one.
MeshData BuildMesh(const MeshShape& shape);

// Half the size of the box round the shape's origin that holds all of it (metres, before scaling).
glm::vec3 BoundingHalfExtents(const MeshShape& shape);
// Radius of a sphere around the shape's origin that holds all of it (metres, before scaling).
float BoundingRadius(const MeshShape& shape);

}  // namespace qm::engine
