/*
 * Draws the course of the playing level over the live scene, photographs it from straight above
 * and adds the picture to a page of sections kept for each folder. Draw first finds the level and
 * gathers its path, spawns and bounds, then places temporary marks, aims a narrow camera at the
 * bounds, hides fog and interface for the capture, and puts them back. The marks and the camera
 * are real scene objects, so each way out after their creation has to remove them. Pages live as
 * long as the LevelOverview object, which is how a repeated course is recognised and pointed at
 * its earlier picture.
 */
#include "app/scenario/level_overview.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/game_session.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/pixel_image.h"
#include "engine/render/scene_lighting.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "game/gameplay/checkpoint.h"
#include "game/gameplay/coin.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_briefing.h"
#include "game/gameplay/level_complete_trigger.h"
#include "game/gameplay/parking_spot_trigger.h"
#include "game/gameplay/sign_learning_objective.h"
#include "game/gameplay/solution_path.h"
#include "game/gameplay/traffic_sign_trigger.h"

namespace qm::app {

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::SceneObject;

// Far above, with a narrow view: near enough to a plan that a roof and the road beside it line up.
constexpr float kCameraHeight = 2000.0f;
// Metres above the ground the marks float at, over roofs and trees.
constexpr float kMarkHeight = 24.0f;
// Added on each side of the course, so the extent grows by twice this.
constexpr float kMargin = 10.0f;
// Least width and depth of the view, so that a course whose bounds are a single point still gets a
// usable picture.
constexpr float kMinExtent = 40.0f;

// The page text in WritePage names these colours in words, so a change here needs the same change
// there.
const Color kPath{1.0f, 0.84f, 0.12f, 1.0f};
const Color kSpawn{0.15f, 0.45f, 1.0f, 1.0f};
const Color kHeading{1.0f, 1.0f, 1.0f, 1.0f};
const Color kBay{0.2f, 0.9f, 0.35f, 1.0f};
const Color kCheckpoint{0.1f, 0.9f, 0.95f, 1.0f};
const Color kCoin{1.0f, 0.7f, 0.05f, 1.0f};
const Color kFail{0.95f, 0.15f, 0.12f, 1.0f};
const Color kSign{0.9f, 0.2f, 0.9f, 1.0f};

// Visits the object itself, then its children depth first. Objects that are not live are visited
// too, which is why the visitors test IsLive themselves.
template <typename Visit>
void ForEachBelow(SceneObject& object, const Visit& visit) {
    visit(object);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachBelow(*object.Child(i), visit);
    }
}

// Unlit flat shapes under one root, drawn over the scene.
class Marks {
  public:
    Marks(engine::Scene& scene) : _scene(scene), _root(scene.CreateObject("LevelOverviewMarks")) {}
    // Runs on each return from Draw once the marks exist, failed captures and failed writes
    // included. Removing the root is enough, since Shape puts each mark under it.
    ~Marks() {
        _root.SetActive(false);
        _root.GetEngine().QueueDestroy(_root);
    }
    // A copy would share the root, and both destructors would queue it for destruction.
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;

    // The height of `centre` is ignored: each mark floats at kMarkHeight plus `lift`. Seen from
    // above, the greater lift covers the smaller, so a coin (0.8) shows over the path (0.4), and
    // the path over a zone outline (0.2).
    void Shape(engine::MeshKind kind, const glm::vec3& centre, const glm::vec3& size,
               const glm::quat& rotation, const Color& color, float lift = 0.0f) {
        SceneObject& o = _scene.CreateObject("Mark", &_root);
        o.GetTransform().SetPose({centre.x, kMarkHeight + lift, centre.z}, rotation);
        auto& mesh = o.Attach<engine::MeshRenderer>();
        mesh.mesh.kind = kind;
        mesh.mesh.size = size;
        mesh.material.color = color;
        mesh.material.unlit = true;
        mesh.castShadows = false;
    }
    // A flat bar from a to b, on the ground plane.
    void Bar(const glm::vec3& a, const glm::vec3& b, float width, const Color& color, float lift = 0.0f) {
        // The second component holds world z, so `d.y` below is a distance along z.
        const glm::vec2 d(b.x - a.x, b.z - a.z);
        const float length = glm::length(d);
        // Two waypoints at the same spot give no direction to turn a bar to.
        if (length < 1e-3f) {
            return;
        }
        // The bar's long side is z, so the angle is measured from +z: a step of (1, 0) gives 90
        // degrees, which turns +z onto +x.
        const float yaw = std::atan2(d.x, d.y);
        // The extra width lets the bar reach half its width past both ends, so consecutive bars
        // overlap at a bend instead of leaving a notch. A 10 m step at width 0.5 gives a bar of
        // 10.5.
        Shape(engine::MeshKind::Box, (a + b) * 0.5f, {width, 0.1f, length + width},
              glm::angleAxis(yaw, glm::vec3(0, 1, 0)), color, lift);
    }
    // The outline of a box collider's footprint.
    void Outline(const SceneObject& object, const engine::BoxCollider& box, const Color& color) {
        const engine::Transform& t = object.GetTransform();
        // Collider sizes are in local units, so the object's world scale has to be applied before
        // the corners are laid out along its world axes.
        const glm::vec3 half = box.Size() * 0.5f * t.WorldScale();
        const glm::vec3 c = t.ToWorld(box.Center());
        const glm::vec3 right = t.Right() * half.x;
        const glm::vec3 forward = t.Forward() * half.z;
        // Listed in order round the rectangle, because the loop joins each corner to the next and
        // the last, by the modulo, to the first.
        const glm::vec3 corners[4] = {c - right - forward, c + right - forward, c + right + forward,
                                      c - right + forward};
        for (int i = 0; i < 4; ++i) {
            Bar(corners[i], corners[(i + 1) % 4], 0.35f, color, 0.2f);
        }
    }

  private:
    engine::Scene& _scene;
    SceneObject& _root;
};

// A rectangle on the ground plane, with world z in the y component. It starts inside out, so the
// first point added becomes both minimum and maximum.
struct Bounds {
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};
    void Add(const glm::vec3& p) {
        min = glm::min(min, glm::vec2(p.x, p.z));
        max = glm::max(max, glm::vec2(p.x, p.z));
    }
    // Testing x alone is enough, as Add updates both axes together. One point gives equal limits,
    // which does not count as empty.
    bool Empty() const { return min.x > max.x; }
};

// Halves the picture, averaging each 2 × 2 block, in 32 shades a channel: a plan needs no more, and
// the grass and asphalt's fine grain would make the files several times larger.
engine::PixelImage Halved(const engine::PixelImage& image) {
    // An odd last row or column is dropped: a width of 5 becomes 2, reading columns 0 to 3.
    engine::PixelImage out(image.width / 2, image.height / 2);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const int sum = image.At(2 * x, 2 * y)[c] + image.At(2 * x + 1, 2 * y)[c] +
                                image.At(2 * x, 2 * y + 1)[c] + image.At(2 * x + 1, 2 * y + 1)[c];
                // Adding 2 rounds to nearest. Four full values sum to 1020 and give 255, so the
                // mean cannot overflow a byte.
                const int mean = (sum + 2) / 4;
                // Keeps the top five bits and copies the top three of them into the low bits, so
                // that 0 stays 0 and 255 stays 255; a mean of 200 becomes 206. Alpha is forced to
                // opaque.
                out.At(x, y)[c] = c == 3 ? uint8_t{255} : static_cast<uint8_t>((mean & 0xf8) | (mean >> 5));
            }
        }
    }
    return out;
}

// Zero takes the plural: "0 coins", "1 coin", "2 coins".
std::string Plural(size_t n, const char* one, const char* many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

}  // namespace

// `done` must point at a string, as it is written without a test. The refusals come first, before
// anything is added to the scene.
std::string LevelOverview::Draw(const fs::path& file, std::string* done) {
    if (!_session.IsRunning()) {
        return "the game is not running (add start)";
    }
    engine::Engine& engine = _session.GetEngine();
    auto* manager = engine.FindInScenes<game::GameManager>();
    if (!manager) {
        return "no gameplay scene is loaded";
    }
    engine::Scene* scene = manager->Owner().GetScene();
    SceneObject* level = nullptr;
    // The first live entry is taken as the level being played; empty references are skipped.
    for (const auto& entry : manager->_levels) {
        if (entry.Get() && entry.Get()->IsLive()) {
            level = entry.Get();
            break;
        }
    }
    // Free roam has no level object: the whole scene, round its spawn point.
    SceneObject& area = level ? *level : manager->Owner();

    Bounds bounds;
    const game::SolutionPath* path = nullptr;
    std::vector<SceneObject*> spawns;
    std::string objective;
    size_t coins = 0;
    size_t checkpoints = 0;
    size_t fails = 0;
    size_t zones = 0;
    // Only live objects count. The first path and the first non-empty objective in walk order win,
    // and on one object the briefing is asked before the sign objective; spawn points are all
    // kept.
    const auto gather = [&](SceneObject& o) {
        if (!o.IsLive()) {
            return;
        }
        if (const auto* p = o.Find<game::SolutionPath>(); p && !path) {
            path = p;
        }
        if (o.Tag() == "SpawnPoint") {
            spawns.push_back(&o);
        }
        if (const auto* b = o.Find<game::LevelBriefing>(); b && objective.empty()) {
            objective = b->_objective;
        }
        if (const auto* s = o.Find<game::SignLearningObjective>(); s && objective.empty()) {
            objective = s->_objective;
        }
    };
    if (level) {
        ForEachBelow(*level, gather);
    } else {
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            ForEachBelow(*scene->Root(i), gather);
        }
    }
    if (path) {
        for (const glm::vec3& p : path->waypoints) {
            bounds.Add(p);
        }
    }
    for (const SceneObject* s : spawns) {
        bounds.Add(s->GetTransform().Position());
    }
    if (level) {
        ForEachBelow(*level, [&](SceneObject& o) {
            // Only the object's position counts, not the size of its box, so kMargin is what
            // leaves room for a box that reaches past the outermost position.
            if (o.IsLive() &&
                (o.Find<game::Coin>() || o.Find<game::Checkpoint>() || o.Find<engine::BoxCollider>())) {
                bounds.Add(o.GetTransform().Position());
            }
        });
    } else {
        // The town: everything drawn within 150 m of the spawn point.
        const glm::vec3 centre = spawns.empty() ? glm::vec3(0.0f) : spawns.front()->GetTransform().Position();
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            ForEachBelow(*scene->Root(i), [&](SceneObject& o) {
                // Distance is measured on the ground plane, so tall or raised objects are not left
                // out for their height.
                const glm::vec3 p = o.GetTransform().Position();
                if (o.IsLive() && o.Find<engine::MeshRenderer>() &&
                    glm::length(glm::vec2(p.x - centre.x, p.z - centre.z)) < 150.0f) {
                    bounds.Add(p);
                }
            });
        }
    }
    // With nothing found, the view becomes the smallest one, 40 by 40 round the world origin.
    if (bounds.Empty()) {
        bounds.Add(glm::vec3(0.0f));
    }

    const fs::path folder = file.parent_path();
    const bool fresh = _pages.find(folder) == _pages.end();
    // The page is kept between calls, so its sections add up over a run. The reference stays valid
    // because a std::map does not move its entries.
    Page& page = _pages[folder];
    if (fresh) {
        page = Page{};
    }
    const std::string sceneName = scene->Name();
    const int number = manager->_currentLevel + 1;
    const std::string title =
        level ? fmt::format("{}, level {}", sceneName, number) : fmt::format("{}, free roam", sceneName);
    // Built from the level object and not from its number, so two levels that share one course
    // object get the same key.
    const std::string key = sceneName + ":" + area.Path();
    std::string section = fmt::format("## {}\n\n", title);
    if (!objective.empty()) {
        section += fmt::format("Objective: \"{}\"\n\n", objective);
    }
    // The level still gets its own title and objective, only without a picture. This leaves before
    // marks or camera exist, so there is nothing to clear away.
    if (const auto it = page.drawn.find(key); it != page.drawn.end()) {
        section += fmt::format("The same course as [{}]({}) ({}).\n", it->second, it->second, area.Name());
        *done = "the same course as " + it->second + ": no new picture";
        page.sections.push_back(std::move(section));
        return WritePage(folder, page);
    }

    // The marks, then the camera over the middle, the long side across the picture.
    Marks marks(*scene);
    if (path) {
        // Written as `i + 1 < size` because `size() - 1` would wrap round to a huge number for an
        // empty path.
        for (size_t i = 0; i + 1 < path->waypoints.size(); ++i) {
            marks.Bar(path->waypoints[i], path->waypoints[i + 1], 0.5f, kPath, 0.4f);
        }
        for (const glm::vec3& p : path->waypoints) {
            marks.Shape(engine::MeshKind::Cylinder, p, {1.1f, 0.1f, 1.1f}, glm::quat(1, 0, 0, 0), kPath,
                        0.4f);
        }
    }
    for (const SceneObject* s : spawns) {
        const engine::Transform& t = s->GetTransform();
        marks.Shape(engine::MeshKind::Box, t.Position(), {1.9f, 0.1f, 4.2f}, t.Rotation(), kSpawn, 0.6f);
        // The bar runs 2.8 from the middle of a box that is 2.1 long in front, so it sticks out
        // past the nose and shows the heading.
        marks.Bar(t.Position(), t.Position() + t.Forward() * 2.8f, 0.5f, kHeading, 0.7f);
    }
    ForEachBelow(area, [&](SceneObject& o) {
        if (!o.IsLive() || (!level && &o == &area)) {
            return;
        }
        const glm::vec3 at = o.GetTransform().Position();
        const auto* box = o.Find<engine::BoxCollider>();
        // The first match decides, so an object gets one kind of mark. A checkpoint has its disc
        // even without a box, while the bay and zone tests require one, since the outline is all
        // they draw.
        if (o.Find<game::Coin>()) {
            ++coins;
            marks.Shape(engine::MeshKind::Cylinder, at, {1.6f, 0.1f, 1.6f}, glm::quat(1, 0, 0, 0), kCoin,
                        0.8f);
        } else if (o.Find<game::Checkpoint>()) {
            ++checkpoints;
            marks.Shape(engine::MeshKind::Cylinder, at, {2.4f, 0.1f, 2.4f}, glm::quat(1, 0, 0, 0),
                        kCheckpoint, 0.5f);
            if (box) {
                marks.Outline(o, *box, kCheckpoint);
            }
        } else if (o.Find<game::ParkingSpotTrigger>() && box) {
            marks.Outline(o, *box, kBay);
        } else if (const auto* zone = o.Find<game::LevelCompleteTrigger>(); zone && box) {
            // Finish zones share the bay's green and are not counted; only fail zones reach the
            // facts line.
            fails += zone->_isFailTrigger ? 1 : 0;
            marks.Outline(o, *box, zone->_isFailTrigger ? kFail : kBay);
        } else if (o.Find<game::TrafficSignTrigger>() && box) {
            ++zones;
            marks.Outline(o, *box, kSign);
        }
    });

    const glm::vec2 centre = (bounds.min + bounds.max) * 0.5f;
    const glm::vec2 extent = glm::max(bounds.max - bounds.min + 2.0f * kMargin, glm::vec2(kMinExtent));
    const bool across = extent.x >= extent.y;
    constexpr float kAspect = 16.0f / 9.0f;
    const float wide = across ? extent.x : extent.y;
    const float tall = across ? extent.y : extent.x;
    // Half of the height that holds both sides at 16:9. A course of 100 by 30 becomes 120 by 50
    // with margins; the width needs 120 / (16/9) = 67.5, more than 50, so the result is 33.75.
    const float halfHeight = std::max(tall, wide / kAspect) * 0.5f;
    SceneObject& eye = scene->CreateObject("LevelOverviewCamera");
    const glm::vec3 forward(0.0f, -1.0f, 0.0f);
    // North (+z) up when the course runs east-west; else +z to the right.
    const glm::vec3 up = across ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(-1.0f, 0.0f, 0.0f);
    // This order of the cross product makes right, up and forward a true rotation, which quat_cast
    // needs. It gives +x to the right for a wide course and +z for a deep one.
    const glm::vec3 right = glm::cross(up, forward);
    eye.GetTransform().SetPose({centre.x, kCameraHeight, centre.y},
                               glm::quat_cast(glm::mat3(right, up, forward)));
    auto& camera = eye.Attach<engine::Camera>();
    // The angle is fitted at the height of the marks, 1976 below the camera; 33.75 gives about
    // 1.96 degrees. The ground lies further off, so slightly more of it is in view.
    camera.fieldOfView = glm::degrees(2.0f * std::atan(halfHeight / (kCameraHeight - kMarkHeight)));
    // Only heights from 200 down to -50 are drawn. The short range keeps depth precision usable at
    // this distance, and anything taller than 200 is cut off.
    camera.nearClip = kCameraHeight - 200.0f;
    camera.farClip = kCameraHeight + 50.0f;
    camera.depth = std::numeric_limits<int>::max();

    // No fog over 2 km of air, and none of the screens' interface in the way.
    std::vector<std::pair<engine::SceneLighting*, float>> fog;
    std::vector<SceneObject*> hidden;
    engine.ForEachObject([&](SceneObject& o) {
        if (auto* lighting = o.Find<engine::SceneLighting>()) {
            fog.emplace_back(lighting, lighting->fogDensity);
            lighting->fogDensity = 0.0f;
        }
        // Only canvases that are switched on are noted, so restoring does not switch on one that
        // was off before.
        if (o.Find<engine::Canvas>() && o.ActiveFlag() && o.IsLive()) {
            hidden.push_back(&o);
        }
    });
    // Switched off after the walk has ended, so that each canvas was judged in its original state.
    for (SceneObject* o : hidden) {
        o->SetActive(false);
    }
    // One frame lays the interface out without them.
    engine.RunFrame();
    engine::PixelImage image;
    std::string error;
    // The result is held back until the interface and fog are restored and the camera is removed,
    // so a failed capture leaves the scene as it was too.
    const bool captured = _session.Capture(image, error);
    for (SceneObject* o : hidden) {
        o->SetActive(true);
    }
    for (auto& [lighting, density] : fog) {
        lighting->fogDensity = density;
    }
    // Unlike the marks, the camera has no destructor to clear it away, so this has to stay ahead
    // of the returns below.
    eye.SetActive(false);
    engine.QueueDestroy(eye);
    if (!captured) {
        return "cannot draw the overview: " + error;
    }

    if (!WritePng(Halved(image), file, error)) {
        return error;
    }
    // Recorded only once the picture is written, so a course that failed can be drawn by a later
    // call.
    page.drawn[key] = file.filename().string();
    section += fmt::format("![{}]({})\n\n", title, file.filename().string());
    std::vector<std::string> facts;
    if (path) {
        float length = 0.0f;
        for (size_t i = 0; i + 1 < path->waypoints.size(); ++i) {
            // Measured in three dimensions, so slopes count here although the drawn bars are flat.
            length += glm::length(path->waypoints[i + 1] - path->waypoints[i]);
        }
        facts.push_back(fmt::format("Solution path {} m over {} points",
                                    static_cast<int>(std::lround(length)), path->waypoints.size()));
    } else {
        facts.push_back("No solution path");
    }
    facts.push_back(Plural(checkpoints, "checkpoint", "checkpoints"));
    facts.push_back(Plural(coins, "coin", "coins"));
    facts.push_back(Plural(fails, "fail zone", "fail zones"));
    // The other counts are printed even at zero; this one is left out.
    if (zones > 0) {
        facts.push_back(Plural(zones, "sign zone", "sign zones"));
    }
    std::string line;
    for (const std::string& f : facts) {
        line += (line.empty() ? "" : ", ") + f;
    }
    section += fmt::format("{} ({}).\n", line, area.Name());
    *done = "saved " + file.string();
    page.sections.push_back(std::move(section));
    return WritePage(folder, page);
}

// Writes the whole page again from its sections each time, so the file is complete after each
// picture and not only at the end of a run.
std::string LevelOverview::WritePage(const fs::path& folder, const Page& page) const {
    std::string text =
        "# Levels from above\n\n"
        "Every level of every gameplay scene, drawn from straight above by the game's own renderer, with "
        "its course marked over it: the solution path the autopilot drives (yellow, with its points), the "
        "spawn point and the car's heading (blue and white), the target bay and finish zones (green), "
        "checkpoints (cyan), coins (gold), fail zones (red) and sign zones (magenta). A level that uses "
        "the same course object as an earlier one points at its picture.\n\n"
        "Regenerate every picture and this page from the project's root folder, with the game built in "
        "`build/default`:\n\n"
        "```\n"
        "build/default/app/quillmark --scenario tools/overview/levels.scenario --data-dir \"$(mktemp -d)\"\n"
        "```\n\n";
    for (const std::string& section : page.sections) {
        text += section + "\n";
    }
    std::error_code ec;
    // The error code is not read: a folder that cannot be made shows up as a stream that fails to
    // open, and is reported below.
    fs::create_directories(folder.empty() ? fs::path(".") : folder, ec);
    std::ofstream out(folder / "README.md", std::ios::binary | std::ios::trunc);
    out << text;
    return out ? std::string() : "cannot write " + (folder / "README.md").string();
}

}  // namespace qm::app
