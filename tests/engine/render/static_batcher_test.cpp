#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/geometry/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/static_batcher.h"

namespace qm::test {
namespace {

struct Prop {
    engine::MeshShape shape;
    engine::Material material;
    glm::vec3 at;
    bool castShadows;
};

engine::RenderDraw DrawOf(const Prop& prop) {
    engine::RenderDraw d;
    d.shape = prop.shape;
    d.material = &prop.material;
    d.world = glm::translate(glm::mat4(1.0f), prop.at);
    d.centre = prop.at;
    d.castShadows = prop.castShadows;
    d.look = engine::LookOf(prop.shape, prop.material);
    return d;
}

size_t Triangles(const engine::MeshShape& shape) {
    return engine::BuildMesh(shape).indices.size() / 3;
}

// Still scenery is seen through one merged mesh per texture, and casts its shadow through one more
// of its cell's casting parts at their coarse build, whatever their texture; a part that stops
// casting or leaves takes its shadow with it.
TEST(StaticBatcherTest, ShadowsComeFromOneCoarseCasterMeshOfTheCell) {
    engine::MeshShape car{engine::MeshKind::CarBody, {1.8f, 1.45f, 4.4f}, 0.33f};
    car.detail = engine::MeshDetail::Reduced;
    const engine::MeshShape wheel{engine::MeshKind::Cylinder, {0.66f, 0.24f, 0.66f}, 0.1f, 16};
    const engine::MeshShape line{engine::MeshKind::Box, {0.1f, 0.01f, 5.0f}};
    std::vector<Prop> props{
        {car, {}, {0, 0, 0}, true}, {wheel, {}, {3, 0, 0}, true}, {line, {}, {6, 0, 0}, false}};
    props[1].material.texture = "checker";

    // Only their addresses name the parts between frames.
    const engine::MeshRenderer owners[3];
    engine::StaticBatcher batcher;
    std::vector<engine::RenderDraw> draws;
    const auto frame = [&](size_t count) {
        draws.clear();
        batcher.BeginFrame();
        for (size_t i = 0; i < count; ++i) {
            batcher.Add(&owners[i], DrawOf(props[i]));
        }
        batcher.EndFrame(draws);
    };
    const auto shadowTriangles = [&]() {
        size_t triangles = 0;
        for (const engine::RenderDraw& d : draws) {
            EXPECT_EQ(d.castShadows, d.shadowOnly);
            if (d.shadowOnly) {
                triangles += d.merged->indices.size() / 3;
            }
        }
        return triangles;
    };
    const auto seenTriangles = [&]() {
        size_t triangles = 0;
        for (const engine::RenderDraw& d : draws) {
            triangles += d.shadowOnly ? 0 : d.merged->indices.size() / 3;
        }
        return triangles;
    };

    frame(3);
    // The untextured car and line share a mesh, the checkered wheel has its own; one caster mesh.
    EXPECT_EQ(draws.size(), 3u);
    EXPECT_EQ(batcher.GroupCount(), 2u);
    EXPECT_EQ(seenTriangles(), Triangles(car) + Triangles(wheel) + Triangles(line));
    EXPECT_EQ(shadowTriangles(),
              Triangles(engine::ShadowCasterShape(car)) + Triangles(engine::ShadowCasterShape(wheel)));
    EXPECT_LT(shadowTriangles() * 2, Triangles(car));

    frame(1);
    EXPECT_EQ(seenTriangles(), Triangles(car));
    EXPECT_EQ(shadowTriangles(), Triangles(engine::ShadowCasterShape(car)));

    props[0].castShadows = false;
    frame(1);
    EXPECT_EQ(seenTriangles(), Triangles(car));
    EXPECT_EQ(shadowTriangles(), 0u);
}

}  // namespace
}  // namespace qm::test
