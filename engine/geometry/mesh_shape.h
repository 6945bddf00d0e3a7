#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"

namespace qm::engine {

enum class MeshKind : uint8_t {
    Box,
    RoundedBox,
    Plane,
    Cylinder,
    Sphere,
    Cone,
    // A pitched roof: a ridge along x at the top, sloping down to the eaves at z = ±size.z/2.
    Roof,
    // A soft shadow on the ground in x/z: a rounded patch whose texture coordinates run from 0 at
    // the middle to 0.5 at the rim, for the "blob" texture's fade.
    Blob,
    // The parts of a car of `style`, each one material: painted body (lofted from the style's side
    // profile, with wheel arches for wheels of `radius`), glass, dark trim, head and tail lights.
    CarBody,
    CarGlass,
    CarTrim,
    CarHeadLights,
    CarTailLights,
};
inline EnumNames ReflectEnum(MeshKind) {
    return {{"Box", 0},      {"RoundedBox", 1},     {"Plane", 2},         {"Cylinder", 3}, {"Sphere", 4},
            {"Cone", 5},     {"Roof", 6},           {"Blob", 7},          {"CarBody", 8},  {"CarGlass", 9},
            {"CarTrim", 10}, {"CarHeadLights", 11}, {"CarTailLights", 12}};
}

// The side profile a car's parts are built from.
enum class BodyStyle : uint8_t { Hatchback, Saloon, Suv, Sports };
inline EnumNames ReflectEnum(BodyStyle) {
    return {{"Hatchback", 0}, {"Saloon", 1}, {"Suv", 2}, {"Sports", 3}};
}

// How finely a shape is built. Reduced keeps the outline a player sees from a few metres with a
// third of the triangles or fewer; Coarse keeps the silhouette, for what is far away or a shadow.
enum class MeshDetail : uint8_t { Full, Reduced, Coarse };
inline EnumNames ReflectEnum(MeshDetail) {
    return {{"Full", 0}, {"Reduced", 1}, {"Coarse", 2}};
}

// A procedural mesh, centred on its object's origin. `size` is the full extent in metres along x, y
// and z (a plane lies in x/z and ignores y; cylinders and cones stand along y with diameter size.x
// by size.z; a sphere fits the box). `radius` rounds a rounded box's edges (metres); `segments` is
// the tessellation around curved shapes (clamped to 3..64). Car parts read `radius` as the wheel
// radius their arches clear, and `style`; every car part of one style and size lines up with the
// others when they share an origin. `detail` is the finest the shape is ever drawn at; the renderer
// may draw it coarser where it covers few pixels.
struct MeshShape {
    MeshKind kind = MeshKind::Box;
    glm::vec3 size{1.0f};
    float radius = 0.1f;
    int segments = 24;
    BodyStyle style = BodyStyle::Hatchback;
    MeshDetail detail = MeshDetail::Full;

    bool operator==(const MeshShape&) const = default;

    static void Reflect(TypeBuilder<MeshShape>& t) {
        t.Field("kind", &MeshShape::kind)
            .Field("size", &MeshShape::size)
            .Field("radius", &MeshShape::radius)
            .Field("segments", &MeshShape::segments)
            .Field("style", &MeshShape::style)
            .Field("detail", &MeshShape::detail);
    }
};

}  // namespace qm::engine
