#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/render/render_registration.h"

namespace qm::engine {

// What a camera paints before the scene: a sky gradient, a plain colour, or nothing (keeps what an
// earlier camera drew and clears only depth, for overlays).
enum class CameraClear { Sky, SolidColor, DepthOnly };
inline EnumNames ReflectEnum(CameraClear) {
    return {{"Sky", 0}, {"SolidColor", 1}, {"DepthOnly", 2}};
}

// A perspective view from its object, looking along the object's forward (+z) with its up (+y).
// Enabled cameras draw in ascending `depth`; the last one is the main camera.
class Camera final : public Component {
  public:
    // Vertical field of view in degrees (1..179).
    float fieldOfView = 60.0f;
    // Clip distances in metres, 0 < near < far.
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    CameraClear clear = CameraClear::Sky;
    Color clearColor{0.1f, 0.1f, 0.12f, 1.0f};
    // Sky gradient from straight up to the horizon (a scene's lighting may replace it).
    Color skyTop{0.23f, 0.46f, 0.82f, 1.0f};
    Color skyHorizon{0.72f, 0.84f, 0.95f, 1.0f};
    int depth = 0;

    // World to view space; the picture shows the object's +x on the right. Its handedness is the
    // mirror of OpenGL's, so triangles that face the camera wind clockwise on screen.
    glm::mat4 ViewMatrix() const;
    // Right-handed projection for a width/height `aspect`, depth -1..1.
    glm::mat4 ProjectionMatrix(float aspect) const;

    void WhenEnabled() override { JoinRenderGather(*this); }
    void WhenDisabled() override { LeaveRenderGather(*this); }

    static void Reflect(TypeBuilder<Camera>& t) {
        t.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClip", &Camera::nearClip)
            .Field("farClip", &Camera::farClip)
            .Field("clear", &Camera::clear)
            .Field("clearColor", &Camera::clearColor)
            .Field("skyTop", &Camera::skyTop)
            .Field("skyHorizon", &Camera::skyHorizon)
            .Field("depth", &Camera::depth);
    }
};

}  // namespace qm::engine
