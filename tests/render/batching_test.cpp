#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batcher.h"
#include "engine/scene/scene_manager.h"
#include "tests/render/render_fixture.h"
#include "tests/render/road_scene.h"

namespace qm::test {
namespace {

engine::DrawShortcuts NoShortcuts() {
    engine::DrawShortcuts none;
    none.mergeStill = false;
    none.instancing = false;
    none.smallPropCulling = false;
    return none;
}

// How two pictures of one scene differ: the mean over channels, and the pixels where some channel
// is off by more than `threshold`.
struct Difference {
    double mean = 0.0;
    int pixels = 0;
};

Difference Compare(const engine::PixelImage& a, const engine::PixelImage& b, int threshold = 24) {
    Difference d;
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    double sum = 0.0;
    for (size_t i = 0; i + 3 < std::min(a.rgba.size(), b.rgba.size()); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int delta = std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c]));
            sum += delta;
            worst = std::max(worst, delta);
        }
        d.pixels += worst > threshold ? 1 : 0;
    }
    d.mean = sum / (static_cast<double>(a.rgba.size()) / 4.0 * 3.0);
    return d;
}

class BatchingTest : public RenderFixture {
  protected:
    void Street(bool night, int quality) {
        BootScene(R"({"objects": []})", {640, 360});
        RoadScene::Build(*E().Scenes().ActiveScene(), night);
        E().App().SetQualityLevel(quality);
        Settle();
    }
    // Long enough for every part that holds still to be merged.
    void Settle() { Frames(static_cast<int>(engine::StaticBatcher::kSettleFrames) + 2); }
    engine::PixelImage Shoot(const engine::DrawShortcuts& shortcuts, const std::string& name) {
        _display.render->SetShortcuts(shortcuts);
        Settle();
        engine::PixelImage shot = Capture();
        KeepShot(shot, name);
        return shot;
    }
    uint32_t DrawCalls() {
        _display.render->RequestRedraw();
        Frames(1);
        return _display.render->Stats().counts.drawCalls;
    }
};

// Merged scenery and instanced props paint the picture the one-by-one draws paint, by day with the
// sun's shadow map and at night under lamps and headlights, in far fewer calls.
TEST_F(BatchingTest, MergedAndInstancedDrawsPaintTheSamePictureAsOneByOne) {
    struct Case {
        bool night;
        int quality;
        const char* name;
    };
    for (const Case c : {Case{false, 3, "day_q3"}, Case{false, 5, "day_q5"}, Case{true, 4, "night_q4"}}) {
        RestartEngine();
        Street(c.night, c.quality);
        const engine::PixelImage single = Shoot(NoShortcuts(), std::string("single_") + c.name);
        const uint32_t singleCalls = DrawCalls();
        engine::DrawShortcuts merged;
        merged.smallPropCulling = false;
        const engine::PixelImage batched = Shoot(merged, std::string("batched_") + c.name);
        const uint32_t batchedCalls = DrawCalls();
        EXPECT_GT(_display.render->MergedGroups(), 0u) << c.name;
        const Difference d = Compare(single, batched);
        EXPECT_LT(d.mean, 0.5) << c.name;
        EXPECT_LT(d.pixels, 40) << c.name << ": of " << single.width * single.height;
        EXPECT_LT(batchedCalls * 3, singleCalls) << c.name;
    }
}

// A merged part that is switched off, destroyed or moved leaves its group at once: the picture
// is the one drawn without merging, where it is gone (or has moved).
TEST_F(BatchingTest, APartSwitchedOffDestroyedOrMovedLeavesTheMergedPicture) {
    Street(false, 3);
    // Crates of one look beside the road ahead of the car, merged with the rest of the street.
    engine::Material wood;
    wood.color = engine::Color{0.6f, 0.4f, 0.2f, 1.0f};
    const char* const parts[] = {"CrateA", "CrateB", "CrateC"};
    for (int i = 0; i < 3; ++i) {
        AddMesh(*E().Scenes().ActiveScene(), nullptr, parts[i],
                {-1.5f + 2.0f * static_cast<float>(i), 0.5f, 9.0f}, {},
                {engine::MeshKind::Box, {1.0f, 1.0f, 1.0f}}, wood);
    }
    const engine::PixelImage before = Shoot(engine::DrawShortcuts{}, "all_parts");
    for (int change = 0; change < 3; ++change) {
        engine::SceneObject* part = E().FindByPath(std::string("//") + parts[change]);
        ASSERT_NE(part, nullptr) << parts[change];
        const uint64_t rebuilds = _display.render->MergeRebuilds();
        if (change == 0) {
            part->SetActive(false);
        } else if (change == 1) {
            part->Destroy();
        } else {
            part->GetTransform().SetLocalPosition(part->GetTransform().LocalPosition() + glm::vec3(0, 0, -6));
        }
        Frames(1);
        const engine::PixelImage merged = Capture();
        EXPECT_GT(_display.render->MergeRebuilds(), rebuilds) << parts[change];
        const engine::PixelImage single = Shoot(NoShortcuts(), std::string("single_after_") + parts[change]);
        KeepShot(merged, std::string("merged_after_") + parts[change]);
        EXPECT_LT(Compare(merged, single).pixels, 40) << parts[change];
        EXPECT_GT(Compare(before, merged).pixels, 200) << parts[change] << " still shows";
        _display.render->SetShortcuts(engine::DrawShortcuts{});
        Settle();
    }
}

// Small-prop culling leaves out only what would not cover a pixel: a field of cones from the
// camera to far away and at the edges of the view looks the same with it, drawn in fewer calls.
TEST_F(BatchingTest, CullingNeverDropsAVisibleProp) {
    BootScene(R"({"objects": [
      {"name": "Camera", "transform": {"position": [0, 1.6, -4]},
       "components": [{"type": "Camera", "fields": {"farClip": 2000}}]},
      {"name": "Sun", "transform": {"rotation": [50, 30, 0]}, "components": [{"type": "DirectionalLight"}]},
      {"name": "Ground", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": {"kind": "Plane", "size": [3000, 0, 3000]}, "material": {"color": "#4d8033ff"}}}]}
    ]})",
              {640, 360});
    engine::Scene& scene = *E().Scenes().ActiveScene();
    engine::Material orange;
    orange.color = engine::Color{1.0f, 0.45f, 0.05f, 1.0f};
    int index = 0;
    for (float z : {2.0f, 10.0f, 40.0f, 90.0f, 150.0f, 300.0f, 700.0f, 1500.0f}) {
        // Across the view and just beyond its edges (the horizontal half-angle is about 46°).
        for (float side : {-1.15f, -0.6f, 0.0f, 0.6f, 1.15f}) {
            const glm::vec3 at(side * (z + 4.0f), 0.35f, z);
            engine::SceneObject& cone = AddMesh(scene, nullptr, "Cone" + std::to_string(index++), at, {},
                                                {engine::MeshKind::Cone, {0.4f, 0.7f, 0.4f}}, orange);
            // Kept out of merging: each cone is a prop of its own.
            cone.GetTransform().SetLocalPosition(at);
        }
    }
    for (const int quality : {3, 4, 5}) {
        E().App().SetQualityLevel(quality);
        engine::DrawShortcuts noCulling;
        noCulling.mergeStill = false;
        noCulling.instancing = false;
        noCulling.smallPropCulling = false;
        const engine::PixelImage all = Shoot(noCulling, "cones_all_q" + std::to_string(quality));
        const uint32_t allCalls = DrawCalls();
        engine::DrawShortcuts culling = noCulling;
        culling.smallPropCulling = true;
        const engine::PixelImage culled = Shoot(culling, "cones_culled_q" + std::to_string(quality));
        const uint32_t culledCalls = DrawCalls();
        const Difference d = Compare(all, culled, 60);
        EXPECT_LE(d.pixels, 6) << "level " << quality;
        EXPECT_LT(culledCalls, allCalls) << "level " << quality << ": nothing was culled";
    }
}

}  // namespace
}  // namespace qm::test
