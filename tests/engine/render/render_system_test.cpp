/*
 * Checks when the render system draws and what it gathers for a frame, with a null renderer whose
 * counters stand in for pixels. Most tests let the scene settle or note the drawn count, change
 * something, run a few frames and compare the count again. The others read the gathered frame
 * through LastFrame, or ask for a screenshot. The fixture keeps plain pointers to the scene,
 * renderer, camera and box so that tests can change and inspect them directly.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/spot_light.h"
#include "engine/runtime/register_engine_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

// A headless engine drawing through the null renderer: a camera looking at a box.
class RenderSystemTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(BootEmptyScene());
        scene = E().Scenes().ActiveScene();
        auto renderer = std::make_unique<engine::NullRenderer>();
        // Taken before the unique_ptr is moved into the render system, which owns the renderer
        // from then on; the tests still need its counters.
        null = renderer.get();
        render = &E().AddExtension(std::make_unique<engine::RenderSystem>(E(), std::move(renderer)));
        engine::SceneObject& cameraObject = scene->CreateObject("Camera");
        camera = &cameraObject.Attach<engine::Camera>();
        engine::SceneObject& boxObject = scene->CreateObject("Box");
        box = &boxObject.Attach<engine::MeshRenderer>();
        boxObject.GetTransform().SetLocalPosition({0, 0, 5});
    }

    engine::Scene* scene = nullptr;
    engine::NullRenderer* null = nullptr;
    engine::RenderSystem* render = nullptr;
    engine::Camera* camera = nullptr;
    engine::MeshRenderer* box = nullptr;
};

TEST_F(RenderSystemTest, AStillSceneIsDrawnOnceThenOnlyWhenSomethingVisibleChanges) {
    // Empty until a frame has been presented.
    EXPECT_FALSE(render->FirstPresentTime());
    const auto beforeFirst = std::chrono::system_clock::now();
    Frames(10);
    EXPECT_EQ(null->DrawnFrames(), 1u);
    EXPECT_EQ(null->PresentedFrames(), 1u);
    ASSERT_TRUE(render->FirstPresentTime());
    const auto firstShown = *render->FirstPresentTime();
    EXPECT_GE(firstShown, beforeFirst);
    EXPECT_LE(firstShown, std::chrono::system_clock::now());
    // Ten frames ran: one was drawn and the other nine skipped.
    EXPECT_EQ(render->SkippedFrames(), 9u);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes are applied in order to one scene and add up. Hiding the box is followed by
    // showing it again, so the steps after that run with the box active.
    const Change changes[] = {
        {"box moved",
         [&] {
             box->GetTransform().SetLocalPosition({0, 1, 5});
         }},
        {"box colour",
         [&] {
             box->material.color = engine::Color{1, 0, 0, 1};
         }},
        {"box texture", [&] { box->material.texture = "asphalt"; }},
        {"box shape", [&] { box->mesh.size = glm::vec3(2.0f); }},
        {"box hidden", [&] { box->Owner().SetActive(false); }},
        {"box shown", [&] { box->Owner().SetActive(true); }},
        {"camera turned",
         [&] {
             camera->GetTransform().SetLocalEulerDegrees({0, 10, 0});
         }},
        {"camera zoomed", [&] { camera->fieldOfView = 40.0f; }},
        {"sky colour",
         [&] {
             camera->skyTop = engine::Color{0, 0, 0, 1};
         }},
        {"light added", [&] { scene->CreateObject("Lamp").Attach<engine::PointLight>(); }},
        {"lighting changed",
         [&] { scene->CreateObject("Lighting").Attach<engine::SceneLighting>().fogDensity = 0.1f; }},
        {"redraw requested", [&] { render->RequestRedraw(); }},
    };
    uint64_t drawn = null->DrawnFrames();
    for (const Change& change : changes) {
        change.apply();
        // The first frame must draw the change exactly once. The three after it must draw nothing,
        // which catches a change that keeps being taken for a new one.
        Frames(1);
        EXPECT_EQ(null->DrawnFrames(), drawn + 1) << change.name;
        Frames(3);
        EXPECT_EQ(null->DrawnFrames(), drawn + 1) << change.name << " (then still)";
        drawn = null->DrawnFrames();
    }
}

// Every plain value a field of a drawn component holds, by its path ("material.color").
struct Leaf {
    std::string path;
    const engine::ValueType* type;
    // Points into the live component, so writing through it changes the scene being drawn. It is
    // valid only while that component stays in place.
    void* slot;
};

// Records are opened up recursively, each field's address being worked out from that of the record
// around it; any other type becomes a leaf. A color inside a material thus gets a path ending in
// "material.color".
void CollectLeaves(const std::string& path, const engine::ValueType& type, void* slot,
                   std::vector<Leaf>& out) {
    if (const auto* record = dynamic_cast<const engine::RecordValueType*>(&type)) {
        for (const engine::FieldInfo& field : record->Fields()) {
            CollectLeaves(path + "." + field.name, *field.type, field.address(slot), out);
        }
        return;
    }
    out.push_back(Leaf{path, &type, slot});
}

// Another value for a leaf, through its authored form; nullopt when there is none to make.
std::optional<engine::JsonValue> OtherValue(const engine::ValueType& type, const engine::JsonValue& now) {
    // Enums come before the switch because their written form is a string. The String case would
    // add an "x" to the name and make something that is no longer one of the enum's names.
    if (const auto* e = dynamic_cast<const engine::EnumValueType*>(&type)) {
        for (const auto& [name, value] : e->Names()) {
            if (name != now.string) {
                return engine::JsonValue::String(name);
            }
        }
        return std::nullopt;
    }
    switch (now.kind) {
        case engine::JsonValue::Kind::Bool:
            return engine::JsonValue::Bool(!now.boolean);
        case engine::JsonValue::Kind::Int:
            return engine::JsonValue::Int(now.integer + 1);
        case engine::JsonValue::Kind::Float:
            return engine::JsonValue::Float(now.number + 0.5);
        case engine::JsonValue::Kind::String:
            // A string starting with # is replaced by another of the same form, as an added "x"
            // would break it. Two candidates are needed in case the current value is already the
            // first.
            if (!now.string.empty() && now.string[0] == '#') {
                return engine::JsonValue::String(now.string == "#123456" ? "#654321" : "#123456");
            }
            return engine::JsonValue::String(now.string.empty() ? "asphalt" : now.string + "x");
        case engine::JsonValue::Kind::Array:
            if (!now.items.empty() && now.items[0].IsNumber()) {
                // Only the first number changes and the length stays the same, so a fixed-size
                // value can still be read back: [200, 50] becomes [200.25, 50].
                engine::JsonValue changed = now;
                changed.items[0] = engine::JsonValue::Float(now.items[0].AsDouble() + 0.25);
                return changed;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// Whatever fields the drawn types reflect, now or later, a change to any of them is drawn: the
// fields come from the type registry, not from a list kept here or in the renderer.
TEST_F(RenderSystemTest, AChangeToAnyReflectedFieldOfWhatIsDrawnRedraws) {
    // Must run before the registry lookups below, which need the component types to be registered.
    engine::RegisterEngineTypes();
    scene->CreateObject("Lamp").Attach<engine::PointLight>();
    scene->CreateObject("Spot").Attach<engine::SpotLight>();
    scene->CreateObject("Sun").Attach<engine::DirectionalLight>();
    scene->CreateObject("Lighting").Attach<engine::SceneLighting>();
    engine::SceneObject& canvas = scene->CreateObject("Canvas");
    canvas.Attach<engine::Canvas>();
    for (const char* name : {"Picture", "Label"}) {
        engine::SceneObject& widget = scene->CreateObject(name, &canvas);
        widget.Attach<engine::UiRect>().size = glm::vec2(200.0f, 50.0f);
    }
    canvas.Find("Picture")->Attach<engine::Image>();
    canvas.Find("Label")->Attach<engine::Text>().text = "Park here";
    // Draws the finished scene and lets it settle, so that each later redraw can be put down to
    // one changed leaf.
    Frames(2);

    std::vector<Leaf> leaves;
    for (const engine::Component* drawn : std::initializer_list<const engine::Component*>{
             box, camera, scene->Find("/Lamp")->Find<engine::PointLight>(),
             scene->Find("/Spot")->Find<engine::SpotLight>(),
             scene->Find("/Sun")->Find<engine::DirectionalLight>(),
             scene->Find("/Lighting")->Find<engine::SceneLighting>(),
             canvas.Find("Picture")->Find<engine::Image>(), canvas.Find("Label")->Find<engine::Text>()}) {
        ASSERT_NE(drawn, nullptr);
        const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(*drawn);
        ASSERT_NE(info, nullptr);
        // Field addresses are worked out from an Object pointer, so the cast to Object has to come
        // before the one to void*, which would otherwise keep whatever address the Component
        // pointer had. The const is dropped because the leaves are written to later.
        void* self = const_cast<void*>(static_cast<const void*>(static_cast<const engine::Object*>(drawn)));
        for (const engine::FieldInfo* field : info->AllFields()) {
            CollectLeaves(info->name + "." + field->name, *field->type, field->address(self), leaves);
        }
    }
    // Without this, a registry with no fields would leave the loop below with nothing to check,
    // and the test would pass.
    ASSERT_GT(leaves.size(), 40u) << "the drawn types reflect their fields";

    int changed = 0;
    for (const Leaf& leaf : leaves) {
        // Write turns the value in the slot into JSON and Read stores JSON into the slot, so the
        // change goes through the authored form and no code for each field type is needed here.
        const std::optional<engine::JsonValue> other = OtherValue(*leaf.type, leaf.type->Write(leaf.slot));
        if (!other) {
            continue;  // an unset reference or an empty list: nothing to change it to here
        }
        engine::ContentErrors errors;
        engine::ReadContext context;
        context.file = "test";
        context.field = leaf.path;
        context.errors = &errors;
        ASSERT_TRUE(leaf.type->Read(*other, leaf.slot, context)) << leaf.path;
        // Changes are not undone: each leaf is tried on the scene as the earlier ones left it, and
        // the count is taken afresh each time.
        const uint64_t drawn = null->DrawnFrames();
        Frames(1);
        EXPECT_EQ(null->DrawnFrames(), drawn + 1) << leaf.path << " changed without a redraw";
        Frames(1);
        EXPECT_EQ(null->DrawnFrames(), drawn + 1) << leaf.path << " (then still)";
        ++changed;
    }
    // Leaves with no other value are skipped, so this makes sure that enough of them were really
    // changed.
    EXPECT_GT(changed, 40);
}

TEST_F(RenderSystemTest, FallingParticlesRedrawEveryFrame) {
    // Settles the still scene first, so that the five draws counted below come from the particles.
    Frames(2);
    const uint64_t before = null->DrawnFrames();
    scene->CreateObject("Rain").Attach<engine::ParticleSystem>();
    Frames(5);
    EXPECT_EQ(null->DrawnFrames(), before + 5);
    EXPECT_GT(null->LastParticleCount(), 0u);
}

TEST_F(RenderSystemTest, GathersEnabledPartsWithCamerasInDepthOrder) {
    engine::SceneObject& overlay = scene->CreateObject("Overlay");
    auto& second = overlay.Attach<engine::Camera>();
    second.depth = 5;
    // The field of view marks this camera in the gathered frame. With depth 5 against 1 it has to
    // be the last view.
    second.fieldOfView = 30.0f;
    camera->depth = 1;
    // A disabled component and an inactive object are two separate ways to be left out. Neither
    // may add a draw, which leaves the box as the only one.
    scene->CreateObject("Hidden").Attach<engine::MeshRenderer>().SetEnabled(false);
    engine::SceneObject& off = scene->CreateObject("Off");
    off.Attach<engine::MeshRenderer>();
    off.SetActive(false);
    scene->CreateObject("Sun").Attach<engine::DirectionalLight>().intensity = 0.4f;
    Frames(1);
    const engine::RenderFrame& frame = render->LastFrame();
    ASSERT_EQ(frame.views.size(), 2u);
    EXPECT_FLOAT_EQ(frame.views.back().fieldOfView, 30.0f);
    EXPECT_EQ(frame.draws.size(), 1u);
    EXPECT_TRUE(frame.environment.hasSun);
    EXPECT_FLOAT_EQ(frame.environment.sunIntensity, 0.4f);
    EXPECT_EQ(null->LastViewCount(), 2u);
}

TEST_F(RenderSystemTest, TheActiveScenesLightingWins) {
    WriteBuildList({"Main", "Night"});
    WriteContent("scenes/Night.scene.json",
                 R"({"objects": [{"id": 1, "name": "NightLighting",
                     "components": [{"type": "SceneLighting", "fields": {"fogDensity": 0.05}}]}]})");
    // The two scenes use different fog densities, 0.001 and 0.05, so the value in the frame tells
    // whose lighting was used.
    scene->CreateObject("DayLighting").Attach<engine::SceneLighting>().fogDensity = 0.001f;
    ASSERT_TRUE(E().Scenes().LoadBuildList());
    engine::Scene* night = E().Scenes().LoadSceneNow("Night");
    ASSERT_NE(night, nullptr);
    // Both scenes are loaded by now, but loading Night must not make it active: the first scene's
    // fog still applies until SetActiveScene is called.
    Frames(1);
    EXPECT_FLOAT_EQ(render->LastFrame().environment.fogDensity, 0.001f);
    E().Scenes().SetActiveScene(night);
    Frames(1);
    EXPECT_FLOAT_EQ(render->LastFrame().environment.fogDensity, 0.05f);
}

TEST_F(RenderSystemTest, TheNullRendererHasNoPixelsForAScreenshot) {
    // A frame is run first, so the failure cannot be put down to nothing having been drawn yet.
    Frames(1);
    const std::filesystem::path file = _temp.path() / "shot.png";
    std::string error;
    EXPECT_FALSE(render->SaveScreenshot(file, error));
    EXPECT_NE(error.find("null renderer"), std::string::npos) << error;
    // A refused screenshot must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace qm::test
