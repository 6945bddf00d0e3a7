#pragma once

#include "engine/geometry/mesh_data.h"
#include "engine/geometry/mesh_shape.h"

namespace qm::engine {

// Appends the car part `shape.kind` (CarBody … CarTailLights) of `shape.style`, fitted to
// `shape.size` and centred on the origin, front towards +z. The wheel arches are cut for wheels of
// radius `shape.radius` whose centres lie CarWheelCentre() from the origin.
void BuildCarPart(MeshData& mesh, const MeshShape& shape);

// Where the style puts its front-left wheel's centre for a body of `size` and wheels of `radius`
// (x < 0, z > 0); the other three mirror it. Templates place their wheels here.
glm::vec3 CarWheelCentre(BodyStyle style, glm::vec3 size, float radius);

}  // namespace qm::engine
