#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace qm::engine {
class Log;
}

namespace qm::engine::gl {

// Reads a content file's bytes by relative path; nullopt when it does not exist.
using ContentBytes = std::function<std::optional<std::string>(const std::string& path)>;

// Material textures by name: procedural ones drawn in code, others read from content as PNG or
// JPEG. Mipmapped, repeating, sRGB. A name that cannot be had is reported once and drawn untextured.
class GlTextureCache {
  public:
    GlTextureCache(ContentBytes read, Log* log) : _read(std::move(read)), _log(log) {}
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The texture object, or 0 for none.
    unsigned Get(const std::string& name);
    // Anisotropic filtering samples (1 for none), for every texture loaded and to come; at most what
    // the driver offers.
    void SetAnisotropy(float samples);

  private:
    unsigned Load(const std::string& name);

    ContentBytes _read;
    Log* _log;
    std::unordered_map<std::string, unsigned> _textures;
    void ApplyAnisotropy(unsigned id);

    float _maxAnisotropy = -1.0f;
    float _anisotropy = 1.0f;
};

}  // namespace qm::engine::gl
