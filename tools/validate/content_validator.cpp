#include "tools/validate/content_validator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_reader.h"
#include "engine/assets/object_template.h"
#include "engine/platform/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine.h"
#include "engine/scene/object_tree.h"
#include "engine/scene/scene_manager.h"
#include "game/boot/game_scene_so.h"
#include "game/core/data_controller_so.h"
#include "game/gameplay/checkpoint.h"
#include "game/gameplay/coin.h"
#include "game/gameplay/fail_reason.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_complete_trigger.h"
#include "game/gameplay/parking_spot_trigger.h"
#include "game/gameplay/required_references.h"
#include "game/gameplay/solution_path.h"

namespace qm::tools {

namespace {

namespace fs = std::filesystem;
using engine::ContentError;
using engine::ContentErrors;
using engine::JsonValue;

constexpr const char* kBuildList = "build.json";

// Metres off the solution path, measured on the ground, beyond which a course's parts count as out
// of reach. Checkpoints and the bay mark the way itself, so they lie on it, give or take a lane.
// Coins are meant to lie off the line a player drives, as far as a dead end beside it; one further
// away than that was put in the wrong place (another course's spot, a slip of a coordinate).
constexpr float kOnTheWayMetres = 6.0f;
constexpr float kCoinReachMetres = 20.0f;

// Metres from `point` to the nearest segment of `path`, on the ground (height ignored).
float GroundDistanceToPath(const glm::vec3& point, const std::vector<glm::vec3>& path) {
    const glm::vec2 p(point.x, point.z);
    float best = INFINITY;
    for (size_t i = 0; i < path.size(); ++i) {
        const glm::vec2 a(path[i].x, path[i].z);
        const glm::vec2 b = i + 1 < path.size() ? glm::vec2(path[i + 1].x, path[i + 1].z) : a;
        const glm::vec2 ab = b - a;
        const float length2 = glm::dot(ab, ab);
        const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(p - (a + t * ab)));
    }
    return best;
}

template <typename Visit>
void ForEachBelow(const engine::SceneObject& object, const Visit& visit) {
    visit(object);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachBelow(*object.Child(i), visit);
    }
}

// Collects problems once each, whichever pass finds them first.
class Problems {
  public:
    void Add(const ContentError& error) {
        if (_seen.insert(error.Format()).second) {
            _errors.push_back(error);
        }
    }
    void Add(const ContentErrors& errors) {
        for (const ContentError& e : errors) {
            Add(e);
        }
    }
    ContentErrors Sorted() {
        std::stable_sort(_errors.begin(), _errors.end(), [](const ContentError& a, const ContentError& b) {
            return std::tie(a.file, a.line) < std::tie(b.file, b.line);
        });
        return _errors;
    }

  private:
    std::set<std::string> _seen;
    ContentErrors _errors;
};

// "file:line: message" as the engine logs it, back into its parts.
ContentError ParseLogged(const std::string& message) {
    const size_t colon = message.find(':');
    const size_t second = colon == std::string::npos ? std::string::npos : message.find(": ", colon + 1);
    if (second == std::string::npos) {
        return ContentError{kBuildList, 0, message, {}};
    }
    const std::string line = message.substr(colon + 1, second - colon - 1);
    const bool numeric =
        !line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!numeric) {
        return ContentError{kBuildList, 0, message, {}};
    }
    return ContentError{message.substr(0, colon), std::stoi(line), message.substr(second + 2), {}};
}

// Relative paths of the regular files under `root/folder` whose names end in `suffix`, in a
// stable order.
std::vector<std::string> FilesUnder(const fs::path& root, const std::string& folder,
                                    const std::string& suffix) {
    std::vector<std::string> files;
    std::error_code ec;
    const fs::path dir = root / folder;
    if (!fs::is_directory(dir, ec)) {
        return files;
    }
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            files.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string WithoutJsonExtension(const std::string& file) {
    return file.substr(0, file.size() - 5);
}

class Checker {
  public:
    explicit Checker(const fs::path& contentDir) : _engine(Options(contentDir)) {}

    ValidationReport Go() {
        ValidationReport report;
        CheckBuildList();
        for (const std::string& file : FilesUnder(_engine.Content().Root(), "assets", ".json")) {
            CheckAsset(WithoutJsonExtension(file.substr(std::string("assets/").size())));
            ++report.assets;
        }
        for (const std::string& file : FilesUnder(_engine.Content().Root(), "templates", ".json")) {
            CheckTemplate(WithoutJsonExtension(file));
            ++report.templates;
        }
        std::vector<std::string> scenes = FilesUnder(_engine.Content().Root(), "scenes", ".scene.json");
        for (const engine::BuildEntry& entry : _engine.Scenes().BuildList()) {
            if (std::find(scenes.begin(), scenes.end(), entry.path) == scenes.end() &&
                _engine.Content().Exists(entry.path)) {
                scenes.push_back(entry.path);
            }
        }
        for (const std::string& file : scenes) {
            CheckScene(file);
            ++report.scenes;
        }
        AddAssetsOwnChecks();
        report.errors = _problems.Sorted();
        return report;
    }

  private:
    static engine::EngineOptions Options(const fs::path& contentDir) {
        engine::EngineOptions options;
        options.simulated = true;
        options.contentDir = contentDir;
        options.logToTerminal = false;
        options.captureLog = true;
        options.inMemoryPreferences = true;
        return options;
    }

    void CheckBuildList() {
        engine::Log& log = _engine.GetLog();
        log.ClearCapture();
        if (!_engine.Scenes().LoadBuildList()) {
            for (const engine::LogEntry& entry : log.Captured()) {
                if (entry.level == engine::LogLevel::Error) {
                    _problems.Add(ParseLogged(entry.message));
                }
            }
            return;
        }
        // The list is sound; its entries' lines come from a second read of the same text.
        const std::optional<std::string> text = _engine.Content().Read(kBuildList);
        const std::optional<JsonValue> json = text ? engine::ParseJson(*text) : std::nullopt;
        const JsonValue* items = json ? json->Find("scenes") : nullptr;
        const auto& list = _engine.Scenes().BuildList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!_engine.Content().Exists(list[i].path)) {
                const int line = items && i < items->items.size() ? items->items[i].line : 0;
                _problems.Add(ContentError{
                    kBuildList,
                    line,
                    fmt::format("scene file \"{}\" of \"{}\" not found", list[i].path, list[i].name),
                    {}});
            }
        }
    }

    // What the assets found in their own data while loading (the game reports the same at run time).
    void AddAssetsOwnChecks() { _problems.Add(_engine.Assets().CheckedProblems()); }

    void CheckAsset(const std::string& path) {
        if (!_engine.Assets().Load(path)) {
            _problems.Add(_engine.Assets().ErrorsOf(path));
        }
    }

    // The database proves a template's structure; building it once more here also checks that its
    // asset references have the right types.
    void CheckTemplate(const std::string& path) {
        auto* templ = _engine.Assets().Load<engine::ObjectTemplate>(path);
        if (!templ) {
            _problems.Add(_engine.Assets().ErrorsOf(path));
            return;
        }
        JsonValue nodes = JsonValue::Array();
        nodes.items.push_back(templ->Root());
        CheckTree(engine::BuildObjectTree(nodes, templ->File(), _engine.Content()));
    }

    // The same checks of the file's shape as the scene manager's loader.
    void CheckScene(const std::string& file) {
        std::string error;
        const std::optional<std::string> text = _engine.Content().Read(file, &error);
        if (!text) {
            _problems.Add(ContentError{file, 0, error, {}});
            return;
        }
        engine::JsonParseError parseError;
        const std::optional<JsonValue> json = engine::ParseJson(*text, &parseError);
        if (!json) {
            _problems.Add(ContentError{file, parseError.line, parseError.message, {}});
            return;
        }
        if (!json->IsObject() || !json->Find("objects")) {
            _problems.Add(ContentError{file, json->line, "a scene file needs an \"objects\" array", {}});
            return;
        }
        for (const auto& [key, value] : json->members) {
            if (key != "objects") {
                _problems.Add(
                    ContentError{file, value.line, fmt::format("unknown scene key \"{}\"", key), {}});
            }
        }
        const JsonValue& objects = *json->Find("objects");
        engine::BuiltTree tree = engine::BuildObjectTree(objects, file, _engine.Content());
        CheckTree(tree);
        if (tree.Ok() && tree.roots.size() == objects.items.size()) {
            std::map<const engine::SceneObject*, int> lines;
            for (size_t i = 0; i < tree.roots.size(); ++i) {
                CheckRequiredReferences(*tree.roots[i], &objects.items[i], objects.items[i].line, file);
                NodeLines(*tree.roots[i], &objects.items[i], objects.items[i].line, lines);
            }
            CheckCourses(tree, lines, file);
        }
    }

    void CheckTree(engine::BuiltTree& tree) {
        if (tree.Ok()) {
            engine::ResolveAssets(tree, _engine.Assets());
        }
        _problems.Add(tree.errors);
    }
    void CheckTree(engine::BuiltTree&& tree) { CheckTree(tree); }

    // Only scenes are checked: a template may leave a required reference for each instance to fill.
    // `node` is the object's own node of the scene file when it has one (objects that come from a
    // template have none); `line` is that of the nearest node.
    void CheckRequiredReferences(const engine::SceneObject& object, const JsonValue* node, int line,
                                 const std::string& file) {
        for (size_t c = 0; c < object.ComponentCount(); ++c) {
            const engine::Component* component = object.ComponentAt(c);
            const auto* required = dynamic_cast<const game::RequiresReferences*>(component);
            if (!required) {
                continue;
            }
            const engine::TypeInfo* type = engine::TypeRegistry::Global().Find(*component);
            for (std::string_view field : required->MissingReferences()) {
                _problems.Add(ContentError{file, line,
                                           fmt::format("{} needs \"{}\", which is not set",
                                                       type ? type->name : std::string("component"), field),
                                           object.Path()});
            }
        }
        // Children of a plain node follow its "children" array; those of a template instance come
        // from the template.
        const JsonValue* children = node && !node->Find("template") ? node->Find("children") : nullptr;
        const bool paired = children && children->items.size() == object.ChildCount();
        for (size_t i = 0; i < object.ChildCount(); ++i) {
            const JsonValue* childNode = paired ? &children->items[i] : nullptr;
            CheckRequiredReferences(*object.Child(i), childNode, childNode ? childNode->line : line, file);
        }
    }

    // The line of each object's node in the scene file, or of the nearest one above it (objects that
    // come from a template have none of their own).
    static void NodeLines(const engine::SceneObject& object, const JsonValue* node, int line,
                          std::map<const engine::SceneObject*, int>& lines) {
        lines[&object] = line;
        const JsonValue* children = node && !node->Find("template") ? node->Find("children") : nullptr;
        const bool paired = children && children->items.size() == object.ChildCount();
        for (size_t i = 0; i < object.ChildCount(); ++i) {
            const JsonValue* childNode = paired ? &children->items[i] : nullptr;
            NodeLines(*object.Child(i), childNode, childNode ? childNode->line : line, lines);
        }
    }

    // The name the build list gives a scene file, else the file's own name.
    std::string SceneNameOf(const std::string& file) {
        for (const engine::BuildEntry& entry : _engine.Scenes().BuildList()) {
            if (entry.path == file) {
                return entry.name;
            }
        }
        const std::string name = fs::path(file).filename().string();
        const size_t dot = name.find('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }

    // What an author of a course can get wrong and only a drive would show: a level list that does
    // not fit the mode's level count, a level the car cannot start in or the autopilot cannot
    // drive, pickups and the bay off the way, a fail zone that cannot say why it failed.
    void CheckCourses(const engine::BuiltTree& tree, const std::map<const engine::SceneObject*, int>& lines,
                      const std::string& file) {
        const auto lineOf = [&](const engine::SceneObject& o) {
            const auto it = lines.find(&o);
            return it == lines.end() ? 0 : it->second;
        };
        const std::string sceneName = SceneNameOf(file);
        for (const auto& root : tree.roots) {
            ForEachBelow(*root, [&](const engine::SceneObject& object) {
                if (const auto* zone = object.Find<game::LevelCompleteTrigger>();
                    zone && zone->_isFailTrigger && game::FailReasonOf(*zone).empty()) {
                    _problems.Add(
                        ContentError{file, lineOf(object),
                                     "a fail zone without a reason (a FailReason with its text): the "
                                     "failed window could not say why",
                                     object.Path()});
                }
                if (const auto* manager = object.Find<game::GameManager>()) {
                    CheckLevelList(*manager, sceneName, lineOf(object), file);
                    std::set<const engine::SceneObject*> seen;
                    for (const auto& level : manager->_levels) {
                        if (level.Get() && seen.insert(level.Get()).second) {
                            CheckLevel(*level.Get(), lineOf, file);
                        }
                    }
                }
            });
        }
    }

    void CheckLevelList(const game::GameManager& manager, const std::string& sceneName, int line,
                        const std::string& file) {
        const std::string where = manager.Owner().Path();
        for (size_t i = 0; i < manager._levels.size(); ++i) {
            if (!manager._levels[i].Get()) {
                _problems.Add(
                    ContentError{file, line, fmt::format("entry {} of the level list is not set", i), where});
            }
        }
        const game::DataControllerSO* data = manager._dataController.Get();
        int entry = -1;
        for (size_t i = 0; i < manager._gameplayScenes.size(); ++i) {
            const game::GameSceneSO* scene = manager._gameplayScenes[i].Get();
            if (scene && scene->sceneName == sceneName) {
                entry = static_cast<int>(i);
            }
        }
        if (!data || entry < 0 || entry >= 6) {
            return;
        }
        const auto mode = static_cast<game::GameModes>(entry / 2);
        const int count = data->LevelCountOf(mode);
        const size_t levels = manager._levels.size();
        // The manager plays entry CurrentLevel, or entry 0 when CurrentLevel is past the count: a
        // CurrentLevel equal to the count needs an entry of its own.
        const size_t wanted = static_cast<size_t>(std::max(count, 0)) + 1;
        if (levels == wanted || (mode == game::GameModes::FreeMode && levels == 0)) {
            return;
        }
        _problems.Add(ContentError{
            file, line,
            fmt::format("the level list holds {} entr{}; {} needs {} = {} + 1 (one a level, and one for "
                        "CurrentLevel {}){}",
                        levels, levels == 1 ? "y" : "ies", game::GameModeName(mode), wanted,
                        mode == game::GameModes::Parking ? "TotalParkingLevels" : "TotalSignsLevels", count,
                        mode == game::GameModes::FreeMode ? ", or none at all" : ""),
            where});
    }

    template <typename LineOf>
    void CheckLevel(const engine::SceneObject& level, const LineOf& lineOf, const std::string& file) {
        int spawnPoints = 0;
        const game::SolutionPath* path = nullptr;
        ForEachBelow(level, [&](const engine::SceneObject& o) {
            spawnPoints += o.Tag() == "SpawnPoint" ? 1 : 0;
            if (const auto* p = o.Find<game::SolutionPath>(); p && !path) {
                path = p;
            }
        });
        const int line = lineOf(level);
        if (spawnPoints == 0) {
            _problems.Add(ContentError{file, line,
                                       "a level without a spawn point (an object tagged SpawnPoint in it)",
                                       level.Path()});
        } else if (spawnPoints > 1) {
            _problems.Add(ContentError{
                file, line,
                fmt::format("a level with {} spawn points: the car would start at whichever is found first",
                            spawnPoints),
                level.Path()});
        }
        if (!path || path->waypoints.size() < 2) {
            _problems.Add(
                ContentError{file, line,
                             "a level without a solution path (a SolutionPath with two waypoints or "
                             "more)",
                             level.Path()});
            return;
        }
        ForEachBelow(level, [&](const engine::SceneObject& o) {
            const bool coin = o.Find<game::Coin>() != nullptr;
            const char* what = coin                                 ? "a coin"
                               : o.Find<game::Checkpoint>()         ? "a checkpoint"
                               : o.Find<game::ParkingSpotTrigger>() ? "the bay"
                                                                    : nullptr;
            if (!what) {
                return;
            }
            const float reach = coin ? kCoinReachMetres : kOnTheWayMetres;
            const glm::vec3 at = o.GetTransform().Position();
            const float off = GroundDistanceToPath(at, path->waypoints);
            if (off > reach) {
                _problems.Add(ContentError{
                    file, lineOf(o),
                    fmt::format(
                        "{} at ({:.1f}, {:.1f}) lies {:.1f} m from the solution path: more than {:.0f} m "
                        "is out of reach",
                        what, at.x, at.z, off, reach),
                    o.Path()});
            }
        });
    }

    engine::Engine _engine;
    Problems _problems;
};

}  // namespace

ContentValidator::ContentValidator(std::filesystem::path contentDir) : _contentDir(std::move(contentDir)) {}

ValidationReport ContentValidator::Run() const {
    return Checker(_contentDir).Go();
}

}  // namespace qm::tools
