/*
 * Creates and frees the off-screen framebuffers for the 3D views and copies the finished scene out
 * of them. Prepare sets up the scene image, and a second single-sampled one when multisampling is
 * on; PrepareShadow keeps the depth texture on its own schedule. Reading or showing the scene goes
 * through ResolvedScene, which hides whether a resolve step is needed. Sizes and sample count are
 * stored beside the GL ids and decide whether a later call rebuilds. The GL calls, those in the
 * destructors included, need the owning context to be current.
 */
#include "engine/render/gl/gl_targets.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

namespace qm::engine::gl {

namespace {

// The new renderbuffer stays bound. A count of 1 takes the plain storage call, giving an image
// that glReadPixels can read directly.
GLuint MakeRenderbuffer(GLenum format, glm::ivec2 size, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    }
    return id;
}

// A `depth` of 0 makes a colour-only framebuffer. The new framebuffer stays bound for drawing and
// reading, so callers bind 0 once they are done.
GLuint MakeFramebuffer(GLuint color, GLuint depth) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    return fbo;
}

// Zeroing the caller's id makes a second release do nothing.
void DeleteFramebuffer(unsigned& fbo) {
    if (fbo) {
        glDeleteFramebuffers(1, &fbo);
        fbo = 0;
    }
}

void DeleteRenderbuffer(unsigned& rbo) {
    if (rbo) {
        glDeleteRenderbuffers(1, &rbo);
        rbo = 0;
    }
}

}  // namespace

GlTargets::~GlTargets() {
    Release();
}

void GlTargets::Release() {
    ReleaseScene();
    ReleaseShadow();
}

void GlTargets::ReleaseScene() {
    DeleteFramebuffer(_sceneFbo);
    DeleteFramebuffer(_resolveFbo);
    DeleteRenderbuffer(_sceneColor);
    DeleteRenderbuffer(_sceneDepth);
    DeleteRenderbuffer(_resolveColor);
    // Prepare never asks for a window below 1x1, so a stored size of zero cannot match and the
    // next call rebuilds.
    _windowSize = glm::ivec2(0);
    _sceneSize = glm::ivec2(0);
    _samples = 0;
}

void GlTargets::ReleaseShadow() {
    DeleteFramebuffer(_shadowFbo);
    if (_shadowTexture) {
        glDeleteTextures(1, &_shadowTexture);
        _shadowTexture = 0;
    }
    _shadowSize = 0;
}

bool GlTargets::Prepare(glm::ivec2 windowSize, float renderScale, int samples) {
    windowSize = glm::max(windowSize, glm::ivec2(1));
    // For example, a 1366x768 window at scale 0.75 gives 1024.5 by 576, rounded to 1025x576. The
    // outer max keeps a tiny window from rounding down to an empty image.
    const float scale = std::clamp(renderScale, 0.25f, 1.0f);
    const glm::ivec2 sceneSize =
        glm::max(glm::ivec2(static_cast<int>(std::lround(static_cast<float>(windowSize.x) * scale)),
                            static_cast<int>(std::lround(static_cast<float>(windowSize.y) * scale))),
                 glm::ivec2(1));
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    // The comparison uses the clamped values: asking for 16 samples where the driver offers 8
    // matches the stored 8 and does not rebuild every frame.
    if (windowSize == _windowSize && sceneSize == _sceneSize && samples == _samples) {
        return false;
    }
    ReleaseScene();
    _windowSize = windowSize;
    _sceneSize = sceneSize;
    _samples = samples;
    _sceneColor = MakeRenderbuffer(GL_RGBA8, sceneSize, samples);
    _sceneDepth = MakeRenderbuffer(GL_DEPTH24_STENCIL8, sceneSize, samples);
    _sceneFbo = MakeFramebuffer(_sceneColor, _sceneDepth);
    // A multisampled image may only be copied onto one of its own format: the window's may differ.
    if (samples > 1) {
        _resolveColor = MakeRenderbuffer(GL_RGBA8, sceneSize, 1);
        _resolveFbo = MakeFramebuffer(_resolveColor, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void GlTargets::PrepareShadow(int size) {
    if (size == _shadowSize) {
        return;
    }
    ReleaseShadow();
    // The old map is already gone here, so a size of 0 ends with no texture and a stored size of
    // 0.
    if (size <= 0) {
        return;
    }
    _shadowSize = size;
    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns the result of testing its reference depth
    // against the stored one, not the depth itself; less-or-equal counts as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // There is no colour attachment, and older desktop GL treats a framebuffer as incomplete while
    // its draw or read buffer names a missing one.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

unsigned GlTargets::ResolvedScene() const {
    if (!_resolveFbo) {
        return _sceneFbo;
    }
    // Resolving needs equal rectangles on both sides, so this copy is never scaled; ResolveSceneTo
    // scales in a second blit.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    glBlitFramebuffer(0, 0, _sceneSize.x, _sceneSize.y, 0, 0, _sceneSize.x, _sceneSize.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    return _resolveFbo;
}

void GlTargets::ResolveSceneTo(unsigned framebuffer, glm::ivec2 size) const {
    // ResolvedScene runs before this bind and may change both bindings itself, so the draw target
    // has to be set after it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedScene());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, _sceneSize.x, _sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                      _sceneSize == size ? GL_NEAREST : GL_LINEAR);
}

void GlTargets::ReadScene(PixelImage& image) const {
    ReadFramebuffer(ResolvedScene(), glm::max(_sceneSize, glm::ivec2(1)), image);
}

void ReadFramebuffer(unsigned framebuffer, glm::ivec2 size, PixelImage& image) {
    image = PixelImage(size.x, size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL delivers the bottom row first, while the image is kept from the top.
    image.FlipRows();
}

GlImageTarget::GlImageTarget(glm::ivec2 size) {
    _color = MakeRenderbuffer(GL_RGBA8, glm::max(size, glm::ivec2(1)), 1);
    _fbo = MakeFramebuffer(_color, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlImageTarget::~GlImageTarget() {
    DeleteFramebuffer(_fbo);
    DeleteRenderbuffer(_color);
}

}  // namespace qm::engine::gl
