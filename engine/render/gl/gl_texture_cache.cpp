/*
 * Loads textures on first request and keeps them by name until the cache is destroyed. Get looks a
 * name up and calls Load on a miss; Load makes or decodes the pixels, uploads them and builds the
 * mipmaps. The anisotropy setting is stored, so it reaches textures loaded later as well as those
 * already held.
 */
#include "engine/render/gl/gl_texture_cache.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/platform/log.h"
#include "engine/render/pixel_image.h"
#include "engine/render/procedural_texture.h"

namespace qm::engine::gl {

GlTextureCache::~GlTextureCache() {
    for (auto& [name, id] : _textures) {
        if (id) {
            glDeleteTextures(1, &id);
        }
    }
}

unsigned GlTextureCache::Get(const std::string& name) {
    if (name.empty()) {
        return 0;
    }
    auto it = _textures.find(name);
    if (it == _textures.end()) {
        // A failed load is stored too, as 0, so the file is not read again and the warning is not
        // repeated.
        it = _textures.emplace(name, Load(name)).first;
    }
    return it->second;
}

unsigned GlTextureCache::Load(const std::string& name) {
    PixelImage image;
    std::string error;
    if (IsProceduralTexture(name)) {
        image = MakeProceduralTexture(name);
    } else if (std::optional<std::string> bytes = _read ? _read(name) : std::nullopt) {
        const std::vector<uint8_t> data(bytes->begin(), bytes->end());
        if (!DecodeImage(data, image, error)) {
            // A failed decode may have left something in the image; emptying it lets the one test
            // below catch every failure.
            image = PixelImage();
        }
    } else {
        error = "no such texture";
    }
    if (image.Empty()) {
        if (_log) {
            _log->Warning("texture \"" + name + "\" is drawn plain: " + error);
        }
        return 0;
    }
    // A negative value means the driver has not been asked yet. It is asked once, at the first
    // successful image, and 0 remains when the extension is missing.
    if (_maxAnisotropy < 0.0f) {
        _maxAnisotropy = 0.0f;
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
            epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &_maxAnisotropy);
        }
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    ApplyAnisotropy(id);
    return id;
}

void GlTextureCache::SetAnisotropy(float samples) {
    if (samples == _anisotropy) {
        return;
    }
    _anisotropy = samples;
    for (const auto& [name, id] : _textures) {
        // Failed names hold 0, which has no texture object to change.
        if (id) {
            glBindTexture(GL_TEXTURE_2D, id);
            ApplyAnisotropy(id);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Roads seen at a grazing angle from the chase camera stay sharp instead of blurring; a software
// rasteriser or a phone pays for every extra sample, so the quality level decides.
void GlTextureCache::ApplyAnisotropy(unsigned) {
    // Acts on the texture currently bound, so callers bind first. With a driver limit of 8, a
    // request for 16 becomes 8 and one for 0 becomes 1.
    if (_maxAnisotropy > 1.0f) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        std::clamp(_anisotropy, 1.0f, _maxAnisotropy));
    }
}

}  // namespace qm::engine::gl
