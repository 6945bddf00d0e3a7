#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/gl_program.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_stats.h"

namespace qm::engine::gl {

class GlMeshCache;
class GlTargets;
class GlTextureCache;

// Per-view matrices shared by the passes of one camera.
struct ViewSetup {
    const RenderView* view = nullptr;
    glm::mat4 projection{1.0f};
    glm::mat4 viewProj{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, -1.0f};
    glm::ivec2 pixels{1};
};

// Sky, sun shadows and lit meshes.
class GlScenePass {
  public:
    explicit GlScenePass(DrawCounts& counts) : _counts(counts) {}

    bool Init(std::string& error);

    // Renders the shadow map for the main view; afterwards ShadowsOn() tells whether meshes use it.
    void DrawShadows(const RenderFrame& frame, const ViewSetup& main, const RenderQuality& quality,
                     const GlTargets& targets, GlMeshCache& meshes);
    bool ShadowsOn() const { return _shadowsOn; }

    void DrawSky(const RenderFrame& frame, const ViewSetup& setup);
    void DrawMeshes(const RenderFrame& frame, const ViewSetup& setup, const RenderQuality& quality,
                    const GlTargets& targets, GlMeshCache& meshes, GlTextureCache& textures);

  private:
    struct MeshUniforms {
        int model, normalMatrix, viewProj, lightViewProj, shadowNormalOffset;
        int color, emissive, shininess, specular, unlit, hasTexture, texture, textureScale;
        int cameraPos, sunDirection, sunColor, ambientSky, ambientGround, fogColor, fogDensity;
        int lightCount, lightPosRange, lightColorSpot, lightDirOuter, lightInner;
        int shadows, shadowMap, shadowTexel;
    };
    void SetEnvironment(const RenderFrame& frame, const ViewSetup& setup, const GlTargets& targets);
    void SetLights(const RenderFrame& frame, const RenderDraw& draw, const ViewSetup& setup, int limit);
    void DrawOne(const RenderDraw& draw, GlMeshCache& meshes, GlTextureCache& textures);

    DrawCounts& _counts;
    GlProgram _mesh;
    GlProgram _shadow;
    GlProgram _sky;
    MeshUniforms _u{};
    int _shadowModel = -1;
    int _shadowLightViewProj = -1;
    unsigned _skyVao = 0;
    bool _shadowsOn = false;
    glm::mat4 _lightViewProj{1.0f};
    float _shadowNormalOffset = 0.0f;
    std::vector<size_t> _opaque;
    std::vector<std::pair<float, size_t>> _blended;
    std::vector<std::pair<float, size_t>> _lightChoice;
};

// Linear-light colour of an sRGB colour.
glm::vec3 Linear(const Color& c);

}  // namespace qm::engine::gl
