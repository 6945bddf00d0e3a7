#pragma once

#include <glm/glm.hpp>

namespace qm::engine::gl {

// Off-screen images of one frame: the 3D scene (multisampled, at the render scale), a resolve step
// when both multisampling and scaling are on, the full-size composite the interface is drawn on
// (what is shown and what screenshots read), and the sun's shadow map.
class GlTargets {
  public:
    GlTargets() = default;
    ~GlTargets();
    GlTargets(const GlTargets&) = delete;
    GlTargets& operator=(const GlTargets&) = delete;

    // (Re)creates what changed. `samples` is clamped to what the context supports.
    void Prepare(glm::ivec2 windowSize, float renderScale, int samples, int shadowSize);

    glm::ivec2 WindowSize() const { return _windowSize; }
    glm::ivec2 SceneSize() const { return _sceneSize; }
    int Samples() const { return _samples; }
    unsigned SceneFramebuffer() const { return _sceneFbo; }
    unsigned CompositeFramebuffer() const { return _compositeFbo; }
    unsigned ShadowFramebuffer() const { return _shadowFbo; }
    unsigned ShadowTexture() const { return _shadowTexture; }
    int ShadowSize() const { return _shadowSize; }

    // Copies the scene image onto the composite, scaling and resolving as needed.
    void ResolveSceneToComposite() const;

  private:
    void ReleaseScene();
    void ReleaseShadow();

    glm::ivec2 _windowSize{0};
    glm::ivec2 _sceneSize{0};
    int _samples = 0;
    int _shadowSize = 0;
    unsigned _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
    unsigned _resolveFbo = 0, _resolveColor = 0;
    unsigned _compositeFbo = 0, _compositeColor = 0;
    unsigned _shadowFbo = 0, _shadowTexture = 0;
};

}  // namespace qm::engine::gl
