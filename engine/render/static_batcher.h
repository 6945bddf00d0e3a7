#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/mesh_data.h"
#include "engine/render/material.h"
#include "engine/render/render_frame.h"

namespace qm::engine {

class Component;

// Merges still, opaque mesh renderers that share a texture and a side of the map into one mesh each,
// so the scenery of a course costs a few draw calls instead of one per part. Their shadows come from
// one more mesh per side of the map, of every still part that casts one whatever its texture, built
// at the coarse detail (a shadow map texel is centimetres wide), drawn only into the shadow map. A renderer
// counts as still once its transform, shape and material have stayed the same for a few frames; when one
// moves, changes, is deactivated or destroyed it leaves its group, which is rebuilt from the parts
// that remain. Cars, spinning coins and anything pushed about are therefore drawn on their own.
class StaticBatcher {
  public:
    // Frames a renderer must stay unchanged before it is merged.
    static constexpr uint32_t kSettleFrames = 3;
    // Side in metres of the square cells scenery is grouped by, so that culling still has
    // something to cull on large maps: large for what is seen (a street seen end to end is a few
    // cells, each a call per texture), smaller for the shadow casters (one call a cell, and the
    // shadow map covers a few dozen metres).
    static constexpr float kCellSize = 160.0f;
    static constexpr float kCasterCellSize = 80.0f;

    StaticBatcher();
    ~StaticBatcher();
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;

    void BeginFrame();
    // Whether `draw` may be merged (opaque, not a blob shadow).
    static bool Mergeable(const RenderDraw& draw);
    // Adds a still part this frame. `owner` names it between frames.
    void Add(const Component* owner, const RenderDraw& draw);
    // Rebuilds the groups whose parts changed and appends one draw per group to `draws`.
    void EndFrame(std::vector<RenderDraw>& draws);

    size_t GroupCount() const;
    uint64_t Rebuilds() const { return _rebuilds; }

  private:
    // `material` is the renderer's own, read only in the frame the part was added (a group is
    // rebuilt in that frame); the parts kept from the frame before are only compared.
    struct Part {
        const Component* owner;
        glm::mat4 world;
        uint64_t look;
        MeshShape shape;
        const Material* material;
        bool operator==(const Part& other) const {
            return owner == other.owner && world == other.world && look == other.look;
        }
    };
    struct Group {
        std::string texture;
        // The shadow casters of a cell, rather than what is seen.
        bool casters = false;
        bool twoSided = false;
        glm::ivec2 cell{0};
        std::vector<Part> parts;
        std::vector<Part> next;
        Material material;
        MergedMesh mesh;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    Group& GroupFor(glm::ivec2 cell, bool casters, bool twoSided, const std::string& texture);
    void Rebuild(Group& group);
    const MeshData& ShapeMesh(const MeshShape& shape);

    std::vector<std::unique_ptr<Group>> _groups;
    // Each shape's triangles, built once, so that a rebuild as parts leave allocates nothing.
    std::unordered_map<uint64_t, MeshData> _shapes;
    uint64_t _nextId = 1;
    uint64_t _rebuilds = 0;
};

// A digest of what a draw looks like (its shape and material), equal for equal looks.
uint64_t LookOf(const MeshShape& shape, const Material& material);

}  // namespace qm::engine
