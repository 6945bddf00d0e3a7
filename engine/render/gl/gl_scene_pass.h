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
    // A rasteriser that shades on the CPU starts on a picture only once it is flushed; handing it
    // the opaque meshes in parts of about this many triangles lets its threads shade the first
    // parts while the rest is still being set up. 0 sends the pass whole, as a GPU wants it.
    void SetFlushTriangles(uint64_t triangles) { _flushTriangles = triangles; }

    // Renders the shadow map for the main view; afterwards ShadowsOn() tells whether meshes use it.
    void DrawShadows(const RenderFrame& frame, const ViewSetup& main, const RenderQuality& quality,
                     const GlTargets& targets, GlMeshCache& meshes);
    bool ShadowsOn() const { return _shadowsOn; }

    void DrawSky(const RenderFrame& frame, const ViewSetup& setup);
    // The opaque meshes, then the sky where they left the picture empty (when `sky`), then the
    // blended ones back to front.
    void DrawMeshes(const RenderFrame& frame, const ViewSetup& setup, const RenderQuality& quality,
                    const GlTargets& targets, GlMeshCache& meshes, GlTextureCache& textures, bool sky);

  private:
    struct MeshUniforms {
        int viewProj, lightViewProj, shadowNormalOffset;
        int hasTexture, texture;
        int cameraPos, sunDirection, sunColor, ambientSky, ambientGround, fogColor, fogDensity;
        int lightCount, lightPosRange, lightColorSpot, lightDirOuter, lightInner;
        int shadows, shadowMap, shadowTexel;
    };
    // Consecutive draws of `order` drawn in one call: `count` instances from `first` in the
    // instance list, with the sphere around all of them.
    struct Group {
        size_t draw = 0;
        size_t first = 0;
        size_t count = 0;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    // Groups `order` (sorted so that equal looks are neighbours when `instancing`) and uploads
    // their model matrices.
    void MakeGroups(const RenderFrame& frame, const std::vector<size_t>& order, bool instancing,
                    GlMeshCache& meshes);
    void SetEnvironment(const RenderFrame& frame, const ViewSetup& setup, const GlTargets& targets);
    void SetLights(const RenderFrame& frame, glm::vec3 centre, float radius, const ViewSetup& setup,
                   int limit);
    void DrawGroup(const RenderFrame& frame, const Group& group, GlMeshCache& meshes,
                   GlTextureCache& textures);

    DrawCounts& _counts;
    GlProgram _mesh;
    GlProgram _shadow;
    GlProgram _sky;
    MeshUniforms _u{};
    int _shadowLightViewProj = -1;
    unsigned _skyVao = 0;
    bool _shadowsOn = false;
    uint64_t _flushTriangles = 0;
    glm::mat4 _lightViewProj{1.0f};
    float _shadowNormalOffset = 0.0f;
    std::vector<size_t> _opaque;
    std::vector<std::pair<float, size_t>> _blended;
    std::vector<size_t> _order;
    std::vector<Group> _groups;
    std::vector<glm::mat4> _instances;
    std::vector<std::pair<float, size_t>> _lightChoice;
};

// Linear-light colour of an sRGB colour.
glm::vec3 Linear(const Color& c);

}  // namespace qm::engine::gl
