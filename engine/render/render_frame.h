#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/geometry/mesh_shape.h"
#include "engine/reflect/value_types.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace qm::engine {

class UiDrawList;

// Everything a backend needs to draw one frame, gathered from the live components by RenderSystem.
// Pointers stay valid only until the frame has been drawn.
struct RenderView {
    glm::mat4 view{1.0f};
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    glm::vec3 position{0.0f};
    CameraClear clear = CameraClear::Sky;
    Color clearColor;
    Color skyTop;
    Color skyHorizon;
};

enum class LightKind : uint8_t { Point, Spot };

struct RenderLight {
    LightKind kind = LightKind::Point;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    // sRGB colour as authored; the backend linearises it and applies the intensity.
    Color color;
    float intensity = 1.0f;
    float range = 10.0f;
    // Cosines of the half-angles where a spot light starts to fade and where it ends.
    float cosInner = 1.0f;
    float cosOuter = 1.0f;
};

// A vertex of merged scenery: in world space, carrying its part's material (colours in linear light).
struct MergedVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec3 emissive;
    // Shininess, specular strength, 1 for unlit, texture repeats per metre.
    glm::vec4 surface;
};

// Still scenery of one texture and cell merged into one mesh, drawn with one call.
struct MergedMesh {
    // New for every rebuild, so a backend knows when to upload again.
    uint64_t id = 0;
    std::vector<MergedVertex> vertices;
    std::vector<uint32_t> indices;
};

struct RenderDraw {
    MeshShape shape;
    const Material* material = nullptr;
    glm::mat4 world{1.0f};
    glm::vec3 centre{0.0f};
    float radius = 1.0f;
    bool castShadows = true;
    // Seen from both sides (planes and ground patches); closed shapes only from outside.
    bool twoSided = false;
    // Equal for draws of the same shape and material, which a backend may draw in one call.
    uint64_t look = 0;
    // Set for merged scenery: the mesh already in world space (`world` is the identity, `shape`
    // unused, `material` the first part's, for its texture).
    const MergedMesh* merged = nullptr;
};

struct RenderParticles {
    ParticleKind kind = ParticleKind::Rain;
    glm::vec3 origin{0.0f};
    glm::vec3 velocity{0.0f};
    float size = 0.02f;
    Color color;
    const glm::vec4* particles = nullptr;
    size_t count = 0;
};

struct RenderEnvironment {
    bool hasSun = false;
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
    Color sunColor;
    float sunIntensity = 0.0f;
    bool sunShadows = false;
    Color ambientSky{0.5f, 0.5f, 0.5f, 1.0f};
    Color ambientGround{0.3f, 0.3f, 0.3f, 1.0f};
    float ambientIntensity = 0.5f;
    Color fogColor{0.7f, 0.8f, 0.9f, 1.0f};
    float fogDensity = 0.0f;
    bool overrideSky = false;
    Color skyTop;
    Color skyHorizon;
    float stars = 0.0f;
};

// Ways of drawing the same picture with fewer calls, all on unless a test or benchmark compares.
struct DrawShortcuts {
    // Still scenery merged by texture (RenderSystem).
    bool mergeStill = true;
    // Draws of one shape and material in one instanced call (backend).
    bool instancing = true;
    // Props too small to cover a pixel, or small and beyond the quality's draw distance, left out.
    bool smallPropCulling = true;

    bool operator==(const DrawShortcuts&) const = default;
};

// The projection a backend draws `view` with, for an image of `aspect` (width over height).
inline glm::mat4 ProjectionOf(const RenderView& view, float aspect) {
    return glm::perspective(glm::radians(glm::clamp(view.fieldOfView, 1.0f, 179.0f)), aspect, view.nearClip,
                            view.farClip);
}

// Where the 3D view may differ from the last drawn frame, as a rectangle of the view from 0 to 1,
// bottom left first. Outside it the last frame's picture still holds, so a backend that kept that
// picture need only draw inside it; an empty rectangle means the 3D view has not changed at all.
struct SceneArea {
    bool whole = true;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    bool Empty() const { return !whole && (max.x <= min.x || max.y <= min.y); }
};

struct RenderFrame {
    std::vector<RenderView> views;  // ascending camera depth
    SceneArea sceneArea;
    DrawShortcuts shortcuts;
    RenderEnvironment environment;
    std::vector<RenderLight> lights;
    std::vector<RenderDraw> draws;
    std::vector<RenderParticles> particles;
    // UI drawn over the 3D views at full window resolution; null for none.
    const UiDrawList* ui = nullptr;
    // Drawn last, over the UI (the debug overlay); null for none.
    const std::function<void()>* overlay = nullptr;

    void Clear() {
        views.clear();
        sceneArea = SceneArea{};
        environment = RenderEnvironment{};
        lights.clear();
        draws.clear();
        particles.clear();
        shortcuts = DrawShortcuts{};
        ui = nullptr;
        overlay = nullptr;
    }
};

}  // namespace qm::engine
