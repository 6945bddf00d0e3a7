#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/mesh_shape.h"
#include "engine/physics/collider.h"

namespace qm::engine {

// A static triangle mesh: the triangles of `vertices` (object space, metres) indexed three by three
// by `triangles` (or taken three by three when `triangles` is empty), or, when `vertices` is empty,
// those of the procedural `shape` a MeshRenderer would draw. It never moves with a rigidbody (one
// under a body is left static, with a warning); roads and kerbs are what it is for.
class MeshCollider final : public Collider {
  public:
    const MeshShape& Shape() const { return _shape; }
    void SetShape(const MeshShape& shape);
    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<int>& Triangles() const { return _triangles; }
    void SetTriangles(std::vector<glm::vec3> vertices, std::vector<int> triangles);

    void BuildShape(const glm::vec3& scale, internal::BuiltShape& out) const override;
    bool CanMove() const override { return false; }

    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.Field("shape", &MeshCollider::_shape)
            .Field("vertices", &MeshCollider::_vertices)
            .Field("triangles", &MeshCollider::_triangles);
    }

  private:
    MeshShape _shape;
    std::vector<glm::vec3> _vertices;
    std::vector<int> _triangles;
};

}  // namespace qm::engine
