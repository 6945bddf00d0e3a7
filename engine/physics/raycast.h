#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace qm::engine {

class Collider;
class Rigidbody;

inline constexpr uint32_t kAllLayers = 0xffffffffu;

// Where a ray met a collider: world point and surface normal, distance from the ray's origin in
// metres, and the collider (valid for the current frame).
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

// What a ray may hit: colliders on the layers of `layerMask` (bit n = layer n), triggers only with
// `hitTriggers`, and never the colliders of `ignore` (a car's own body, for instance).
struct RaycastOptions {
    uint32_t layerMask = kAllLayers;
    bool hitTriggers = false;
    const Rigidbody* ignore = nullptr;
};

}  // namespace qm::engine
