#include "engine/render/gl/gl_mesh_cache.h"

#include <cstring>
#include <functional>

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

GlMesh Upload(const MeshData& data) {
    GlMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ibo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    mesh.indexCount = static_cast<int>(data.indices.size());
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
    return h;
}

GlMeshCache::~GlMeshCache() {
    for (auto& [key, entry] : _meshes) {
        Release(entry.mesh);
    }
}

const GlMesh& GlMeshCache::Get(const MeshShape& shape) {
    auto [it, inserted] = _meshes.try_emplace(Key{shape});
    if (inserted) {
        it->second.mesh = Upload(BuildMesh(shape));
    }
    it->second.lastUsed = _frame;
    return it->second.mesh;
}

void GlMeshCache::EndFrame(uint64_t frames) {
    ++_frame;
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
}

}  // namespace qm::engine::gl
