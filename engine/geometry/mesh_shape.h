#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"

namespace qm::engine {

enum class MeshKind : uint8_t { Box, RoundedBox, Plane, Cylinder, Sphere, Cone };
inline EnumNames ReflectEnum(MeshKind) {
    return {{"Box", 0}, {"RoundedBox", 1}, {"Plane", 2}, {"Cylinder", 3}, {"Sphere", 4}, {"Cone", 5}};
}

// A procedural mesh, centred on its object's origin. `size` is the full extent in metres along x, y
// and z (a plane lies in x/z and ignores y; cylinders and cones stand along y with diameter size.x
// by size.z; a sphere fits the box). `radius` rounds a rounded box's edges (metres); `segments` is
// the tessellation around curved shapes (clamped to 3..64).
struct MeshShape {
    MeshKind kind = MeshKind::Box;
    glm::vec3 size{1.0f};
    float radius = 0.1f;
    int segments = 24;

    bool operator==(const MeshShape&) const = default;

    static void Reflect(TypeBuilder<MeshShape>& t) {
        t.Field("kind", &MeshShape::kind)
            .Field("size", &MeshShape::size)
            .Field("radius", &MeshShape::radius)
            .Field("segments", &MeshShape::segments);
    }
};

}  // namespace qm::engine
