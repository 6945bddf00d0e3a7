#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/geometry/mesh_data.h"
#include "engine/platform/application.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batcher.h"
#include "engine/render/ui/ui_draw_list.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "tests/render/render_fixture.h"

namespace qm::test {
namespace {

// A camera under a sky looking at two boxes, with a third far behind it (culled), lit by a sun.
const char* const kBoxes = R"({"objects": [
  {"id": 1, "name": "Camera", "transform": {"position": [0, 1, -5]}, "components": [{"type": "Camera"}]},
  {"id": 2, "name": "Sun", "transform": {"rotation": [40, 20, 0]},
   "components": [{"type": "DirectionalLight", "fields": {"castShadows": true}}]},
  {"id": 3, "name": "Left", "transform": {"position": [-1, 1, 0]},
   "components": [{"type": "MeshRenderer", "fields": {"mesh": {"kind": "Box", "size": [1, 1, 1]}}}]},
  {"id": 4, "name": "Right", "transform": {"position": [1, 1, 0]},
   "components": [{"type": "MeshRenderer", "fields": {"mesh": {"kind": "Box", "size": [1, 1, 1]}}}]},
  {"id": 5, "name": "Behind", "transform": {"position": [0, 1, -400]},
   "components": [{"type": "MeshRenderer", "fields": {"mesh": {"kind": "Box", "size": [1, 1, 1]}}}]}
]})";

class RenderStatsTest : public RenderFixture {
  protected:
    const engine::RenderStats& Stats() { return _display.render->Stats(); }
};

// Level 3 has no shadow map; from level 4 on every visible box is drawn once more into it. Drawn
// one by one, each box is a call of each pass; the two equal boxes share an instanced call, and
// once still they are merged into one mesh. The triangles stay the same.
TEST_F(RenderStatsTest, CountsTheSkyAndEachVisibleBoxOncePerPass) {
    BootScene(kBoxes);
    const uint64_t box = engine::BuildMesh({engine::MeshKind::Box, {1, 1, 1}}).indices.size() / 3;
    engine::DrawShortcuts none;
    none.mergeStill = false;
    none.instancing = false;
    engine::DrawShortcuts instanced = none;
    instanced.instancing = true;
    const engine::DrawShortcuts merged;
    struct Case {
        int level;
        uint32_t passes;
        engine::DrawShortcuts shortcuts;
        uint32_t callsPerPass;
    };
    for (const Case c :
         {Case{3, 1, none, 2}, Case{4, 2, none, 2}, Case{5, 2, none, 2}, Case{3, 1, instanced, 1},
          Case{5, 2, instanced, 1}, Case{3, 1, merged, 1}, Case{4, 2, merged, 1}}) {
        E().App().SetQualityLevel(c.level);
        _display.render->SetShortcuts(c.shortcuts);
        // Long enough for the boxes to count as still.
        Frames(static_cast<int>(engine::StaticBatcher::kSettleFrames) + 1);
        _display.render->RequestRedraw();
        Frames(1);
        const std::string name = "level " + std::to_string(c.level) + ", " + std::to_string(c.callsPerPass);
        ASSERT_TRUE(Stats().drawn) << name;
        EXPECT_EQ(Stats().counts.drawCalls, 1 + c.callsPerPass * c.passes) << name;
        EXPECT_EQ(Stats().counts.triangles, 1 + uint64_t{2} * c.passes * box) << name;
        EXPECT_GT(Stats().submitCpuNs, 0);
        EXPECT_GE(Stats().submitWallNs, Stats().submitCpuNs / 2);
        EXPECT_GT(Stats().gatherCpuNs, 0);
    }
    EXPECT_EQ(_display.render->MergedGroups(), 2u) << "the two boxes, and the one far behind";
}

TEST_F(RenderStatsTest, AnUnchangedFrameReportsNothingDrawnUntilARedrawIsAsked) {
    BootScene(kBoxes);
    Frames(1);
    const engine::RenderStats drawn = Stats();
    ASSERT_TRUE(drawn.drawn);
    Frames(1);
    EXPECT_FALSE(Stats().drawn);
    EXPECT_EQ(Stats().counts.drawCalls, 0u);
    EXPECT_EQ(Stats().submitCpuNs, 0);
    EXPECT_GT(Stats().gatherCpuNs, 0);
    _display.render->RequestRedraw();
    Frames(1);
    EXPECT_TRUE(Stats().drawn);
    EXPECT_EQ(Stats().counts.drawCalls, drawn.counts.drawCalls);
    EXPECT_EQ(Stats().counts.triangles, drawn.counts.triangles);
}

// The UI adds one call per non-empty batch of its draw list, over the 3D scene's calls; a change of
// the UI alone draws only the UI over the 3D view kept from the frame before.
TEST_F(RenderStatsTest, InterfaceBatchesAreCountedOverTheScene) {
    BootScene(kBoxes);
    E().App().SetQualityLevel(3);
    Frames(1);
    const engine::DrawCounts scene = Stats().counts;

    engine::Scene* active = E().Scenes().ActiveScene();
    engine::SceneObject& canvas = active->CreateObject("Canvas");
    canvas.Attach<engine::UiRect>();
    canvas.Attach<engine::Canvas>();
    engine::SceneObject& panel = active->CreateObject("Panel", &canvas);
    panel.Attach<engine::UiRect>().size = {400, 200};
    panel.Attach<engine::Image>().sprite = "rounded/40";
    Frames(1);
    ASSERT_TRUE(Stats().drawn);
    const engine::UiDrawList* ui = _display.render->LastFrame().ui;
    ASSERT_NE(ui, nullptr);
    ASSERT_FALSE(ui->Empty());
    uint32_t batches = 0;
    for (const engine::UiBatch& batch : ui->Batches()) {
        batches += batch.indexCount > 0 ? 1 : 0;
    }
    EXPECT_EQ(Stats().counts.drawCalls, batches);
    EXPECT_EQ(Stats().counts.triangles, ui->Indices().size() / 3);

    _display.render->RequestRedraw();
    Frames(1);
    ASSERT_TRUE(Stats().drawn);
    EXPECT_EQ(Stats().counts.drawCalls, scene.drawCalls + batches);
    EXPECT_EQ(Stats().counts.triangles, scene.triangles + ui->Indices().size() / 3);
}

}  // namespace
}  // namespace qm::test
