/*
 * Merges draws into shared world-space meshes, so that many objects go out as few draws. A frame
 * runs BeginFrame, then Add for each draw, then EndFrame, which rebuilds just the groups whose
 * part list differs from the one last merged. Parts are grouped by ground cell, sidedness and
 * texture, and shadow casters are collected again in groups of their own. The draws handed out
 * point into the groups' meshes and materials, so they describe the merged state only until the
 * next EndFrame.
 */
#include "engine/render/static_batcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/geometry/mesh_data.h"
#include "engine/reflect/value_digest.h"

namespace qm::engine {

uint64_t LookOf(const MeshShape& shape, const Material& m) {
    // Field by field: the structs have padding.
    ValueDigest h;
    h.Add(shape.kind);
    h.Add(shape.size);
    h.Add(shape.radius);
    h.Add(shape.segments);
    h.Add(shape.style);
    h.Add(shape.detail);
    h.Add(m.color);
    h.Add(m.emissive);
    h.Add(m.emissiveIntensity);
    h.Add(m.texture);
    h.Add(m.textureScale);
    h.Add(m.shininess);
    h.Add(m.specular);
    h.Add(m.unlit);
    return h.Value();
}

StaticBatcher::StaticBatcher() = default;
StaticBatcher::~StaticBatcher() = default;

// Add dereferences the material unchecked, so draws must pass this test first. Translucent ones
// are refused because Rebuild writes alpha 1 into every merged vertex.
bool StaticBatcher::Mergeable(const RenderDraw& draw) {
    return draw.material && draw.material->color.a >= 1.0f && draw.shape.kind != MeshKind::Blob;
}

// Keeps `parts`, which EndFrame compares against. A group that receives nothing this frame ends up
// empty and gives up its mesh.
void StaticBatcher::BeginFrame() {
    for (const auto& group : _groups) {
        group->next.clear();
    }
}

StaticBatcher::Group& StaticBatcher::GroupFor(glm::ivec2 cell, bool casters, bool twoSided,
                                              const std::string& texture) {
    for (const auto& g : _groups) {
        if (g->cell == cell && g->casters == casters && g->twoSided == twoSided && g->texture == texture) {
            return *g;
        }
    }
    // Held by pointer so that a group stays at its address when the list grows; draws keep
    // pointers into it.
    _groups.push_back(std::make_unique<Group>());
    Group& group = *_groups.back();
    group.texture = texture;
    group.casters = casters;
    group.twoSided = twoSided;
    group.cell = cell;
    return group;
}

void StaticBatcher::Add(const Component* owner, const RenderDraw& draw) {
    const Material& m = *draw.material;
    // Cells are centred on the origin, where courses are laid out around.
    const auto cellOf = [&](float size) {
        // With a size of 40, x from -20 up to just below 20 falls in cell 0, and 20 starts cell 1.
        return glm::ivec2(static_cast<int>(std::floor(draw.centre.x / size + 0.5f)),
                          static_cast<int>(std::floor(draw.centre.z / size + 0.5f)));
    };
    const Part part{owner, draw.world, draw.look, draw.shape, &m};
    GroupFor(cellOf(kCellSize), false, draw.twoSided, m.texture).next.push_back(part);
    if (draw.castShadows && !m.unlit) {
        // The shadow map is drawn with culling off, so neither sidedness nor texture matters.
        static const std::string kNoTexture;
        GroupFor(cellOf(kCasterCellSize), true, false, kNoTexture).next.push_back(part);
    }
}

void StaticBatcher::EndFrame(std::vector<RenderDraw>& draws) {
    for (const auto& g : _groups) {
        Group& group = *g;
        // Order counts too: the same parts added in another sequence cause a rebuild.
        if (group.next != group.parts) {
            std::swap(group.parts, group.next);
            Rebuild(group);
        }
        if (group.parts.empty()) {
            continue;
        }
        RenderDraw d;
        d.shape = group.parts.front().shape;
        d.material = &group.material;
        d.centre = group.centre;
        d.radius = group.radius;
        d.castShadows = group.casters;
        d.shadowOnly = group.casters;
        d.twoSided = group.twoSided;
        // Each rebuild takes a new id, so the look changes whenever the merged contents do.
        d.look = group.mesh.id;
        d.merged = &group.mesh;
        draws.push_back(d);
    }
}

// Caster groups are left out, since their parts are already counted in the visible groups.
size_t StaticBatcher::GroupCount() const {
    return static_cast<size_t>(std::count_if(_groups.begin(), _groups.end(),
                                             [](const auto& g) { return !g->casters && !g->parts.empty(); }));
}

const MeshData& StaticBatcher::ShapeMesh(const MeshShape& shape) {
    ValueDigest h;
    h.Add(shape.kind);
    h.Add(shape.size);
    h.Add(shape.radius);
    h.Add(shape.segments);
    h.Add(shape.style);
    h.Add(shape.detail);
    // Each distinct shape is built once, in its own space, and reused by later rebuilds.
    auto [it, inserted] = _shapes.try_emplace(h.Value());
    if (inserted) {
        it->second = BuildMesh(shape);
    }
    return it->second;
}

void StaticBatcher::Rebuild(Group& group) {
    ++_rebuilds;
    MergedMesh& mesh = group.mesh;
    mesh.id = _nextId++;
    mesh.vertices.clear();
    mesh.indices.clear();
    if (group.parts.empty()) {
        // Clearing alone keeps the capacity, which suits a refill but not a group left empty.
        mesh.vertices.shrink_to_fit();
        mesh.indices.shrink_to_fit();
        return;
    }
    // Casters need only their depth: an opaque, lit material of no colour.
    group.material = group.casters ? Material{} : *group.parts.front().material;
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (const Part& part : group.parts) {
        const MeshData& data = ShapeMesh(group.casters ? ShadowCasterShape(part.shape) : part.shape);
        const Material& m = *part.material;
        const glm::mat3 axes(part.world);
        // Normals turn with the cofactor matrix (the inverse transpose up to scale); a mirroring
        // transform flips it.
        glm::mat3 cofactor(glm::cross(axes[1], axes[2]), glm::cross(axes[2], axes[0]),
                           glm::cross(axes[0], axes[1]));
        // This dot product is the determinant. Mirroring x gives -1, and negating then turns an x
        // normal around while y and z normals stay.
        if (glm::dot(axes[0], cofactor[0]) < 0.0f) {
            cofactor = -cofactor;
        }
        const glm::vec4 color(Material::Linear(m.color), 1.0f);
        const glm::vec3 emissive = Material::Linear(m.emissive) * std::max(m.emissiveIntensity, 0.0f);
        const glm::vec4 surface(std::clamp(m.shininess, 1.0f, 256.0f), std::clamp(m.specular, 0.0f, 1.0f),
                                m.unlit ? 1.0f : 0.0f, m.textureScale);
        // Taken before this part's vertices go in: after a first part of 24, the second part's
        // index 0 becomes 24.
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        for (const MeshVertex& v : data.vertices) {
            const glm::vec3 position = glm::vec3(part.world * glm::vec4(v.position, 1.0f));
            const glm::vec3 normal = cofactor * v.normal;
            const float length = glm::length(normal);
            // A transform that flattens the normal to zero length would divide by zero, so the
            // shape's own normal is used.
            mesh.vertices.push_back(MergedVertex{position, length > 0.0f ? normal / length : v.normal, v.uv,
                                                 color, emissive, surface});
            low = glm::min(low, position);
            high = glm::max(high, position);
        }
        for (const uint32_t i : data.indices) {
            mesh.indices.push_back(base + i);
        }
    }
    // The sphere encloses the bounding box: corners (0,0,0) and (6,2,3) give centre (3,1,1.5) and
    // radius 3.5.
    group.centre = (low + high) * 0.5f;
    group.radius = glm::length(high - low) * 0.5f;
}

}  // namespace qm::engine
