/*
 * Turns shapes and merged scenery into vertex arrays when first asked for and hands out the stored
 * ones after that. They share one instance buffer for model matrices: a caller fills it with
 * UploadInstances, then points a mesh at its run of matrices with BindInstances before drawing.
 * Get stamps an entry with the current frame number; EndFrame advances that number and
 * periodically frees entries with an old stamp.
 */
#include "engine/render/gl/gl_mesh_cache.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>

#include <epoxy/gl.h>

#include "engine/render/gl/gl_buffer_offset.h"

#include "engine/geometry/mesh_data.h"

namespace qm::engine::gl {

namespace {

void Release(GlMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
}

// Acts on the vertex array bound at the time, which records the buffer and offsets. A mat4
// attribute takes four locations, one vec4 column each: with first = 3, column 2 starts at byte 3
// * 64 + 2 * 16 = 224.
void PointModel(unsigned instanceBuffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (unsigned column = 0; column < 4; ++column) {
        glVertexAttribPointer(kModelAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              BufferOffset(first * sizeof(glm::mat4) + column * sizeof(glm::vec4)));
    }
}

template <class Vertex>
GlMesh Upload(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
              unsigned instanceBuffer) {
    GlMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ibo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so it has to be made while that is
    // bound; binding the vertex array later brings the indices with it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(Vertex, uv)));
    if constexpr (std::is_same_v<Vertex, MergedVertex>) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(Vertex, color)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(Vertex, emissive)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(Vertex, surface)));
    }
    for (unsigned column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kModelAttribute + column);
        glVertexAttribDivisor(kModelAttribute + column, 1);
    }
    PointModel(instanceBuffer, 0);
    glBindVertexArray(0);
    mesh.indexCount = static_cast<int>(indices.size());
    return mesh;
}

}  // namespace

size_t GlMeshCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<int>()(static_cast<int>(k.shape.kind));
    const auto mix = [&h](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h ^= std::hash<uint32_t>()(bits) + 0x9e3779b9u + (h << 6) + (h >> 2);
    };
    mix(k.shape.size.x);
    mix(k.shape.size.y);
    mix(k.shape.size.z);
    mix(k.shape.radius);
    h ^= std::hash<int>()(k.shape.segments) + (h << 6);
    h ^= std::hash<int>()(static_cast<int>(k.shape.style)) + (h << 3);
    h ^= std::hash<int>()(static_cast<int>(k.shape.detail)) + (h << 5);
    return h;
}

GlMeshCache::~GlMeshCache() {
    for (auto& [key, entry] : _meshes) {
        Release(entry.mesh);
    }
    for (auto& [key, entry] : _merged) {
        Release(entry.mesh);
    }
    if (_instanceBuffer) {
        glDeleteBuffers(1, &_instanceBuffer);
    }
}

// Made on first use with room for one matrix. Its name then stays the same for the cache's life,
// because the vertex arrays refer to it.
unsigned GlMeshCache::InstanceBuffer() {
    if (!_instanceBuffer) {
        glGenBuffers(1, &_instanceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(glm::mat4), nullptr, GL_STREAM_DRAW);
    }
    return _instanceBuffer;
}

// The reference stays good while other shapes are added, since the map does not move its nodes,
// but not past an EndFrame that frees the entry.
const GlMesh& GlMeshCache::Get(const MeshShape& shape) {
    auto [it, inserted] = _meshes.try_emplace(Key{shape});
    if (inserted) {
        const MeshData data = BuildMesh(shape);
        it->second.mesh = Upload(data.vertices, data.indices, InstanceBuffer());
    }
    it->second.lastUsed = _frame;
    return it->second.mesh;
}

const GlMesh& GlMeshCache::Get(const MergedMesh& merged) {
    MergedEntry& entry = _merged[&merged];
    // A new entry starts at id 0 with no vertex array, so a source needs a nonzero id to be
    // uploaded; a changed id releases the old buffers first.
    if (entry.id != merged.id) {
        if (entry.mesh.vao) {
            Release(entry.mesh);
        }
        entry.mesh = Upload(merged.vertices, merged.indices, InstanceBuffer());
        entry.id = merged.id;
    }
    entry.lastUsed = _frame;
    return entry.mesh;
}

void GlMeshCache::UploadInstances(const std::vector<glm::mat4>& models) {
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer());
    // Replaces the storage under the same name, so existing vertex arrays read the new matrices.
    // An empty list still reserves one matrix, 64 bytes.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(std::max<size_t>(models.size(), 1) * sizeof(glm::mat4)),
                 models.empty() ? nullptr : models.data(), GL_STREAM_DRAW);
}

// Leaves the vertex array bound for the draw call. The mesh must come from Get, which has made the
// instance buffer by then.
void GlMeshCache::BindInstances(const GlMesh& mesh, size_t first) const {
    glBindVertexArray(mesh.vao);
    PointModel(_instanceBuffer, first);
}

void GlMeshCache::EndFrame(uint64_t frames) {
    ++_frame;
    // Sweeps run on every 120th call, so freeing comes late: with `frames` at 600, a shape last
    // used at frame 100 survives the sweep at 600 and goes at 720.
    if (_frame % 120 != 0) {
        return;
    }
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (_frame - it->second.lastUsed > frames) {
            Release(it->second.mesh);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    // A merged mesh not drawn for a while may have been freed and its address reused.
    for (auto it = _merged.begin(); it != _merged.end();) {
        // This limit is fixed and does not follow `frames`.
        if (_frame - it->second.lastUsed > 120) {
            Release(it->second.mesh);
            it = _merged.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qm::engine::gl
