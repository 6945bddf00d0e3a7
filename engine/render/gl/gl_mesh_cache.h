#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/geometry/mesh_shape.h"

namespace qm::engine::gl {

struct GlMesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    int indexCount = 0;
};

// Uploaded procedural meshes, one per distinct shape, kept for the renderer's life. Shapes unused for
// a while are freed, so a scene that animates sizes cannot grow the cache without end.
class GlMeshCache {
  public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    const GlMesh& Get(const MeshShape& shape);
    // Frees meshes not used in the last `frames` calls of EndFrame.
    void EndFrame(uint64_t frames = 600);
    size_t Size() const { return _meshes.size(); }

  private:
    struct Key {
        MeshShape shape;
        bool operator==(const Key& other) const { return shape == other.shape; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        GlMesh mesh;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<Key, Entry, KeyHash> _meshes;
    uint64_t _frame = 0;
};

}  // namespace qm::engine::gl
