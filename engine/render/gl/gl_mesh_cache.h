#pragma once

#include <cstdint>
#include <unordered_map>

#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/mesh_shape.h"
#include "engine/render/render_frame.h"

namespace qm::engine::gl {

// A mesh's buffers. Its vertex array also reads attributes 6 to 9 (the model matrix) from the
// cache's instance buffer, one matrix per instance, from where BindInstances points them.
struct GlMesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    int indexCount = 0;
};

// Attribute locations the mesh and shadow programs read.
constexpr unsigned kModelAttribute = 6;

// Uploaded procedural meshes, one per distinct shape, kept for the renderer's life. Shapes unused for
// a while are freed, so a scene that animates sizes cannot grow the cache without end.
class GlMeshCache {
  public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    const GlMesh& Get(const MeshShape& shape);
    // Merged scenery, uploaded again when its id changes; with its material in attributes 3 to 5.
    const GlMesh& Get(const MergedMesh& merged);
    // The mesh a draw uses.
    const GlMesh& For(const RenderDraw& draw) { return draw.merged ? Get(*draw.merged) : Get(draw.shape); }
    // Fills the instance buffer with model matrices (once a pass).
    void UploadInstances(const std::vector<glm::mat4>& models);
    // Binds `mesh` with its model matrices starting at instance `first` of the last upload.
    void BindInstances(const GlMesh& mesh, size_t first) const;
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
    unsigned InstanceBuffer();
    std::unordered_map<Key, Entry, KeyHash> _meshes;
    // Merged meshes by the address of their source, with the id they were uploaded at.
    struct MergedEntry {
        GlMesh mesh;
        uint64_t id = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<const MergedMesh*, MergedEntry> _merged;
    unsigned _instanceBuffer = 0;
    uint64_t _frame = 0;
};

}  // namespace qm::engine::gl
