/*
 * Builds the Bullet shape of each collider type from its fields and the object's scale, and holds
 * the setters that report changes to those fields. Every BuildShape bakes the scale into the
 * dimensions and leaves a shape in the output; Center() is not applied here. Box, sphere and
 * capsule are sized from absolute values with a lower limit, while a mesh is assembled triangle by
 * triangle and hands over its triangle data along with the shape.
 */
#include <algorithm>

#include "engine/geometry/mesh_data.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_state.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"

namespace qm::engine {

namespace {

// Bullet misbehaves with zero-sized shapes; a millimetre is the least anything is.
constexpr float kMinExtent = 0.001f;

float MaxAxis(const glm::vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

}  // namespace

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    Changed();
}

void BoxCollider::BuildShape(const glm::vec3& scale, internal::BuiltShape& out) const {
    // Bullet takes half extents, and abs keeps a mirrored scale from making them negative: size
    // (2, 1, 1) at scale (1, -3, 0) gives (1, 1.5, 0.001).
    const glm::vec3 half = glm::max(glm::abs(_size * scale) * 0.5f, glm::vec3(kMinExtent));
    out.shape = std::make_unique<btBoxShape>(internal::ToBt(half));
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    Changed();
}

void SphereCollider::BuildShape(const glm::vec3& scale, internal::BuiltShape& out) const {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, -3) becomes
    // 1.5.
    out.shape = std::make_unique<btSphereShape>(std::max(std::abs(_radius) * MaxAxis(scale), kMinExtent));
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    Changed();
}

void CapsuleCollider::SetDirection(CapsuleAxis direction) {
    _direction = direction;
    Changed();
}

void CapsuleCollider::BuildShape(const glm::vec3& scale, internal::BuiltShape& out) const {
    const int axis = static_cast<int>(_direction);
    const glm::vec3 s = glm::abs(scale);
    // The radius scales with the larger of the two cross axes, the height with the capsule's own.
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float radius = std::max(std::abs(_radius) * across, kMinExtent);
    const float height = std::max(std::abs(_height) * s[axis], 2.0f * radius);
    // Bullet wants the length between the cap centres, not end to end. Radius 0.5 and height 2
    // along Y at scale (1, 3, 1) give height 6 and cylinder 5; at scale (2, 1, 1) the radius
    // becomes 1, the cylinder 0, and the capsule a sphere.
    const float cylinder = std::max(height - 2.0f * radius, 0.0f);
    switch (_direction) {
        case CapsuleAxis::X:
            out.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            break;
        case CapsuleAxis::Y:
            out.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            break;
        case CapsuleAxis::Z:
            out.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            break;
    }
}

// The shape is used only while _vertices is empty; otherwise the explicit triangles win.
void MeshCollider::SetShape(const MeshShape& shape) {
    _shape = shape;
    Changed();
}

void MeshCollider::SetTriangles(std::vector<glm::vec3> vertices, std::vector<int> triangles) {
    _vertices = std::move(vertices);
    _triangles = std::move(triangles);
    Changed();
}

void MeshCollider::BuildShape(const glm::vec3& scale, internal::BuiltShape& out) const {
    auto mesh = std::make_unique<btTriangleMesh>();
    auto add = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        mesh->addTriangle(internal::ToBt(a * scale), internal::ToBt(b * scale), internal::ToBt(c * scale),
                          false);
    };
    if (_vertices.empty()) {
        const MeshData data = BuildMesh(_shape);
        // Writing i + 2 < size drops an incomplete last triangle and, unlike size - 2, cannot wrap
        // around on an empty list.
        for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
            add(data.vertices[data.indices[i]].position, data.vertices[data.indices[i + 1]].position,
                data.vertices[data.indices[i + 2]].position);
        }
    } else if (_triangles.empty()) {
        // Without indices, every three vertices in a row form a triangle, so 7 vertices make 2 and
        // the last is ignored.
        for (size_t i = 0; i + 2 < _vertices.size(); i += 3) {
            add(_vertices[i], _vertices[i + 1], _vertices[i + 2]);
        }
    } else {
        const auto count = static_cast<int>(_vertices.size());
        for (size_t i = 0; i + 2 < _triangles.size(); i += 3) {
            const int a = _triangles[i];
            const int b = _triangles[i + 1];
            const int c = _triangles[i + 2];
            // Indices outside the list come from authored data: that triangle is left out.
            if (std::min({a, b, c}) < 0 || std::max({a, b, c}) >= count) {
                continue;
            }
            add(_vertices[static_cast<size_t>(a)], _vertices[static_cast<size_t>(b)],
                _vertices[static_cast<size_t>(c)]);
        }
    }
    if (mesh->getNumTriangles() == 0) {
        // A shape Bullet accepts that touches nothing a car could reach.
        out.shape = std::make_unique<btSphereShape>(kMinExtent);
        return;
    }
    // The Bullet shape keeps only a raw pointer to the mesh, so the output takes ownership of the
    // mesh too and must keep it as long as the shape.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    out.mesh = std::move(mesh);
}

}  // namespace qm::engine
