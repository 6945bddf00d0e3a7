/*
 * Assembles a street from primitive meshes, with one flag choosing day or night. AddMesh is the
 * base step: it creates an object, places it, gives it a renderer and returns it, so that callers
 * can hang parts below it or adjust it. Build sets the lighting, lays flat strips for the road and
 * its markings, repeats lamps, trees and houses along z, and ends with the car and the camera.
 */
#include "tests/render/road_scene.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/spot_light.h"

namespace qm::test {

namespace {

using engine::Color;
using engine::Material;
using engine::MeshKind;
using engine::MeshShape;

Material Paint(Color color, const std::string& texture = "", float scale = 0.25f, float specular = 0.1f) {
    Material m;
    m.color = color;
    m.texture = texture;
    m.textureScale = scale;
    m.specular = specular;
    return m;
}

MeshShape Shape(MeshKind kind, glm::vec3 size, float radius = 0.1f, int segments = 24) {
    return MeshShape{kind, size, radius, segments};
}

// `at` is the foot of the pole and `side` a sign: with 1 the arm reaches towards negative x. For a
// lamp at x = 5.2 the head hangs at 5.2 - 1.35 = 3.85, over the road's right edge.
void AddLamp(engine::Scene& scene, glm::vec3 at, float side, bool night) {
    engine::SceneObject& pole =
        AddMesh(scene, nullptr, "Lamp", at, {}, Shape(MeshKind::Cylinder, {0.16f, 6.0f, 0.16f}, 0.1f, 12),
                Paint({0.25f, 0.27f, 0.3f, 1}, "", 1, 0.4f));
    // Half the height of 6 lifts the centred cylinder onto its foot. The children are placed from
    // the pole's centre, so the arm at 2.9 is 5.9 above the ground.
    pole.GetTransform().SetLocalPosition(at + glm::vec3(0, 3.0f, 0));
    AddMesh(scene, &pole, "Arm", {-side * 0.7f, 2.9f, 0}, {0, 0, 0},
            Shape(MeshKind::Box, {1.5f, 0.1f, 0.12f}), Paint({0.25f, 0.27f, 0.3f, 1}));
    Material glow = Paint({1.0f, 0.95f, 0.8f, 1});
    glow.emissive = night ? Color{1.0f, 0.85f, 0.55f, 1} : Color{0.2f, 0.2f, 0.18f, 1};
    glow.emissiveIntensity = night ? 1.6f : 1.0f;
    engine::SceneObject& head = AddMesh(scene, &pole, "Head", {-side * 1.35f, 2.82f, 0}, {},
                                        Shape(MeshKind::RoundedBox, {0.6f, 0.16f, 0.3f}, 0.06f), glow);
    if (night) {
        // Street lamps shine downwards: a wide cone onto the road and pavement, not the facades.
        engine::SceneObject& lamp = scene.CreateObject("LampLight", &head);
        lamp.GetTransform().SetLocalEulerDegrees({90, 0, 0});
        auto& light = lamp.Attach<engine::SpotLight>();
        light.color = Color{1.0f, 0.82f, 0.55f, 1};
        light.intensity = 3.0f;
        light.range = 16.0f;
        light.spotAngle = 130.0f;
        light.softness = 0.5f;
    }
}

// The trunk is 0.4 of the height and centred at 0.2, so it stands on `at`. The crown's centre is
// at 0.2 + 0.45 = 0.65 of the height: for height 5 that is y = 3.25, and a ball 2.75 wide hides
// the trunk's top at 2.
void AddTree(engine::Scene& scene, glm::vec3 at, float height) {
    engine::SceneObject& trunk = AddMesh(scene, nullptr, "Tree", at + glm::vec3(0, height * 0.2f, 0), {},
                                         Shape(MeshKind::Cylinder, {0.3f, height * 0.4f, 0.3f}, 0.1f, 10),
                                         Paint({0.4f, 0.28f, 0.18f, 1}));
    AddMesh(scene, &trunk, "Crown", {0, height * 0.45f, 0}, {},
            Shape(MeshKind::Sphere, glm::vec3(height * 0.55f), 0.1f, 16),
            Paint({0.22f, 0.45f, 0.18f, 1}, "grass", 0.5f, 0.05f));
}

void AddHouse(engine::Scene& scene, glm::vec3 at, glm::vec3 size, Color wall) {
    engine::SceneObject& house = AddMesh(scene, nullptr, "House", at + glm::vec3(0, size.y * 0.5f, 0), {},
                                         Shape(MeshKind::Box, size), Paint(wall, "facade", 0.25f, 0.05f));
    // The slab is 0.3 thick, so the extra 0.15 rests it on top of the walls; the added 0.4 gives
    // an overhang of 0.2 per side.
    AddMesh(scene, &house, "Roof", {0, size.y * 0.5f + 0.15f, 0}, {},
            Shape(MeshKind::Box, {size.x + 0.4f, 0.3f, size.z + 0.4f}), Paint({0.35f, 0.2f, 0.18f, 1}));
}

void AddCar(engine::Scene& scene, bool night) {
    engine::SceneObject& car = AddMesh(
        scene, nullptr, "Car", RoadScene::kCarPosition + glm::vec3(0, 0.62f, 0), {},
        Shape(MeshKind::RoundedBox, {1.8f, 0.65f, 4.2f}, 0.22f), Paint({0.85f, 0.1f, 0.08f, 1}, "", 1, 0.6f));
    // Paint has no parameter for shininess, so it is set on the renderer that AddMesh has just
    // attached.
    car.Find<engine::MeshRenderer>()->material.shininess = 64.0f;
    AddMesh(scene, &car, "Cabin", {0, 0.55f, -0.25f}, {},
            Shape(MeshKind::RoundedBox, {1.6f, 0.55f, 2.2f}, 0.2f),
            Paint({0.12f, 0.16f, 0.22f, 1}, "", 1, 0.8f));
    for (float x : {-0.82f, 0.82f}) {
        for (float z : {-1.35f, 1.35f}) {
            // The cylinder stands along y, so a roll of 90 degrees lays it along the axle. The hub
            // is 0.62 - 0.28 = 0.34 up, with a radius of 0.33.
            AddMesh(scene, &car, "Wheel", {x, -0.28f, z}, {0, 0, 90},
                    Shape(MeshKind::Cylinder, {0.66f, 0.26f, 0.66f}, 0.1f, 20),
                    Paint({0.06f, 0.06f, 0.07f, 1}));
        }
    }
    for (float x : {-0.6f, 0.6f}) {
        Material lamp = Paint({1, 1, 0.95f, 1});
        lamp.emissive = night ? Color{1, 0.97f, 0.9f, 1} : Color{0.3f, 0.3f, 0.3f, 1};
        engine::SceneObject& head = AddMesh(scene, &car, "Headlight", {x, 0.08f, 2.09f}, {},
                                            Shape(MeshKind::RoundedBox, {0.42f, 0.16f, 0.06f}, 0.05f), lamp);
        Material tail = Paint({0.6f, 0.05f, 0.05f, 1});
        tail.emissive = night ? Color{0.9f, 0.05f, 0.05f, 1} : Color{0.2f, 0.0f, 0.0f, 1};
        AddMesh(scene, &car, "TailLight", {x, 0.1f, -2.09f}, {},
                Shape(MeshKind::RoundedBox, {0.36f, 0.14f, 0.06f}, 0.04f), tail);
        if (night) {
            // The spot light takes its direction from this object, so the lens tilts with it. From
            // 0.70 up, 6 degrees down brings the beam's axis to the road about 6.3 units ahead.
            head.GetTransform().SetLocalEulerDegrees({6, 0, 0});
            auto& beam = head.Attach<engine::SpotLight>();
            beam.intensity = 10.0f;
            beam.range = 40.0f;
            beam.spotAngle = 50.0f;
        }
    }
}

}  // namespace

// Position and angles (in degrees) are relative to `parent`, or to the scene when it is null. The
// returned reference lets callers add children or change the transform afterwards, as AddLamp
// does.
engine::SceneObject& AddMesh(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                             glm::vec3 position, glm::vec3 euler, const MeshShape& shape,
                             const Material& material) {
    engine::SceneObject& o = scene.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalEulerDegrees(euler);
    auto& mr = o.Attach<engine::MeshRenderer>();
    mr.mesh = shape;
    mr.material = material;
    return o;
}

// Adds to whatever the scene already holds, so a second call on the same scene would duplicate the
// street.
void RoadScene::Build(engine::Scene& scene, bool night) {
    engine::SceneObject& lighting = scene.CreateObject("Lighting");
    auto& env = lighting.Attach<engine::SceneLighting>();
    engine::SceneObject& sun = scene.CreateObject("Sun");
    auto& light = sun.Attach<engine::DirectionalLight>();
    if (night) {
        env.ambientSky = Color{0.2f, 0.25f, 0.45f, 1};
        env.ambientGround = Color{0.05f, 0.05f, 0.08f, 1};
        env.ambientIntensity = 0.14f;
        env.fogColor = Color{0.04f, 0.05f, 0.09f, 1};
        env.fogDensity = 0.012f;
        env.overrideSky = true;
        env.skyTop = Color{0.01f, 0.015f, 0.05f, 1};
        env.skyHorizon = Color{0.06f, 0.08f, 0.16f, 1};
        env.stars = 0.9f;
        light.color = Color{0.55f, 0.65f, 0.9f, 1};
        light.intensity = 0.12f;
        sun.GetTransform().SetLocalEulerDegrees({35, -30, 0});
    } else {
        env.fogDensity = 0.006f;
        light.intensity = 1.05f;
        sun.GetTransform().SetLocalEulerDegrees({50, -35, 0});
    }

    AddMesh(scene, nullptr, "Ground", {0, 0, 60}, {}, Shape(MeshKind::Plane, {400, 0, 400}),
            Paint({0.42f, 0.6f, 0.3f, 1}, "grass", 0.4f, 0.02f));
    AddMesh(scene, nullptr, "Road", {0, 0.02f, 60}, {}, Shape(MeshKind::Box, {8, 0.04f, 300}),
            Paint({0.36f, 0.36f, 0.38f, 1}, "asphalt", 0.3f, 0.15f));
    // The road's top is at 0.04 and the markings are 0.01 thick around 0.045, so their tops lie at
    // 0.05 and do not flicker against the asphalt.
    const Material white = Paint({0.95f, 0.95f, 0.92f, 1}, "", 1, 0.2f);
    for (int i = 0; i < 30; ++i) {
        // Dashes of 3 alternate with gaps of 3: i = 2 covers z = 9 to 12, and the daylight test
        // samples its middle.
        AddMesh(scene, nullptr, "Dash", {0, 0.045f, -3.0f + 6.0f * static_cast<float>(i) + 1.5f}, {},
                Shape(MeshKind::Box, {0.15f, 0.01f, 3.0f}), white);
    }
    for (float x : {-3.75f, 3.75f}) {
        AddMesh(scene, nullptr, "EdgeLine", {x, 0.045f, 60}, {}, Shape(MeshKind::Box, {0.15f, 0.01f, 300}),
                white);
        // The offsets point away from the road. On the right the kerb covers x = 3.9 to 4.3,
        // overlapping the road's edge at 4, and the pavement continues from 4.3 to 7.3.
        AddMesh(scene, nullptr, "Kerb", {x + (x > 0 ? 0.35f : -0.35f), 0.08f, 60}, {},
                Shape(MeshKind::Box, {0.4f, 0.16f, 300}),
                Paint({0.8f, 0.8f, 0.78f, 1}, "concrete", 0.5f, 0.05f));
        AddMesh(scene, nullptr, "Pavement", {x + (x > 0 ? 2.05f : -2.05f), 0.07f, 60}, {},
                Shape(MeshKind::Box, {3.0f, 0.14f, 300}),
                Paint({0.7f, 0.7f, 0.68f, 1}, "concrete", 0.5f, 0.05f));
    }
    AddMesh(scene, nullptr, "StopLine", {2.0f, 0.045f, 24}, {}, Shape(MeshKind::Box, {3.6f, 0.01f, 0.4f}),
            white);
    // Parking bays beside the road on the left.
    AddMesh(scene, nullptr, "ParkingLot", {-11.5f, 0.03f, 14}, {}, Shape(MeshKind::Box, {8, 0.04f, 16}),
            Paint({0.34f, 0.34f, 0.36f, 1}, "asphalt", 0.3f, 0.15f));
    // Six lines bound five bays 2.8 wide, from z = 7 to 21. They sit higher than the road markings
    // because the lot's top is at 0.05.
    for (int i = 0; i <= 5; ++i) {
        AddMesh(scene, nullptr, "BayLine", {-12.0f, 0.055f, 7.0f + 2.8f * static_cast<float>(i)}, {},
                Shape(MeshKind::Box, {5.0f, 0.01f, 0.12f}), white);
    }
    // Rows are 16 apart, with lamps and houses on the right and trees on the left. The night test
    // relies on the left side having no lamps.
    for (int i = 0; i < 8; ++i) {
        const float z = -4.0f + 16.0f * static_cast<float>(i);
        AddLamp(scene, {5.2f, 0, z}, 1.0f, night);
        AddTree(scene, {-7.0f, 0, z + 8.0f}, 5.0f + static_cast<float>(i % 3));
        AddHouse(scene, {13.0f, 0, z + 4.0f}, {8, 6.0f + static_cast<float>(i % 2) * 3.0f, 10},
                 i % 2 ? Color{0.92f, 0.86f, 0.72f, 1} : Color{0.8f, 0.62f, 0.5f, 1});
    }
    AddCar(scene, night);

    engine::SceneObject& camera = scene.CreateObject("ChaseCamera");
    camera.GetTransform().SetLocalPosition(kCameraPosition);
    camera.GetTransform().SetLocalEulerDegrees({kCameraPitch, 0, 0});
    camera.Attach<engine::Camera>().fieldOfView = kCameraFov;
}

}  // namespace qm::test
