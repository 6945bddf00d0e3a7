#pragma once

#include <glm/glm.hpp>

#include "engine/render/pixel_image.h"

namespace qm::engine::gl {

// Off-screen images of the 3D views, made only while a frame has views: the scene (multisampled, at
// the render scale), a single-sampled resolve image when multisampling is on, and the sun's shadow
// map. What is shown is drawn straight into the window; a screenshot has an image of its own.
class GlTargets {
  public:
    GlTargets() = default;
    ~GlTargets();
    GlTargets(const GlTargets&) = delete;
    GlTargets& operator=(const GlTargets&) = delete;

    // (Re)creates the scene images if the size, scale or samples changed, and says whether it did.
    // `samples` is clamped to what the context supports.
    bool Prepare(glm::ivec2 windowSize, float renderScale, int samples);
    // A shadow map of `size`² texels; 0 frees it.
    void PrepareShadow(int size);
    // Frees every image (nothing 3D is drawn any more).
    void Release();

    glm::ivec2 SceneSize() const { return _sceneSize; }
    int Samples() const { return _samples; }
    unsigned SceneFramebuffer() const { return _sceneFbo; }
    unsigned ShadowFramebuffer() const { return _shadowFbo; }
    unsigned ShadowTexture() const { return _shadowTexture; }
    int ShadowSize() const { return _shadowSize; }

    // Copies the scene image onto `framebuffer` (size `size`), resolving and scaling as needed.
    void ResolveSceneTo(unsigned framebuffer, glm::ivec2 size) const;
    // The scene image's pixels, resolved, rows from the top.
    void ReadScene(PixelImage& image) const;

  private:
    void ReleaseScene();
    void ReleaseShadow();
    // The single-sampled framebuffer holding the scene, resolving a multisampled one into it first.
    unsigned ResolvedScene() const;

    glm::ivec2 _windowSize{0};
    glm::ivec2 _sceneSize{0};
    int _samples = 0;
    int _shadowSize = 0;
    unsigned _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
    unsigned _resolveFbo = 0, _resolveColor = 0;
    unsigned _shadowFbo = 0, _shadowTexture = 0;
};

// The pixels of a single-sampled framebuffer of `size`, rows from the top.
void ReadFramebuffer(unsigned framebuffer, glm::ivec2 size, PixelImage& image);

// A single-sampled RGBA image with its framebuffer, for drawing a screenshot into.
class GlImageTarget {
  public:
    explicit GlImageTarget(glm::ivec2 size);
    ~GlImageTarget();
    GlImageTarget(const GlImageTarget&) = delete;
    GlImageTarget& operator=(const GlImageTarget&) = delete;

    unsigned Framebuffer() const { return _fbo; }

  private:
    unsigned _fbo = 0;
    unsigned _color = 0;
};

}  // namespace qm::engine::gl
