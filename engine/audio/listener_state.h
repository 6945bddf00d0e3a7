#pragma once

#include <glm/glm.hpp>

namespace qm::engine {

// Where the sound is heard from, in world space.
struct ListenerState {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 velocity{0.0f};

    bool operator==(const ListenerState&) const = default;
};

}  // namespace qm::engine
