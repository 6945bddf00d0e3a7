#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/geometry/mesh_shape.h"
#include "engine/render/material.h"

namespace qm::engine {
class Scene;
class SceneObject;
}  // namespace qm::engine

namespace qm::test {

// A small driving-school street built in code: grass, a two-lane road with dashed centre line, edge
// lines, a stop line and parking bays, kerbs, street lamps, trees, houses and a red car in the right
// lane with its headlights, seen by a chase camera behind it.
struct RoadScene {
    static constexpr glm::vec3 kCarPosition{2.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 kCameraPosition{2.0f, 2.6f, -7.0f};
    static constexpr float kCameraPitch = 12.0f;
    static constexpr float kCameraFov = 60.0f;

    // Builds the street in `scene`; `night` swaps the sun for a moon, darkens the sky and lights
    // the lamps and headlights.
    static void Build(engine::Scene& scene, bool night);
};

engine::SceneObject& AddMesh(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                             glm::vec3 position, glm::vec3 euler, const engine::MeshShape& shape,
                             const engine::Material& material);

}  // namespace qm::test
