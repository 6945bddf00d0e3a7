#include "tools/validate/content_validator.h"

#include <algorithm>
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
#include "game/gameplay/required_references.h"

namespace qm::tools {

namespace {

namespace fs = std::filesystem;
using engine::ContentError;
using engine::ContentErrors;
using engine::JsonValue;

constexpr const char* kBuildList = "build.json";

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
            for (size_t i = 0; i < tree.roots.size(); ++i) {
                CheckRequiredReferences(*tree.roots[i], &objects.items[i], objects.items[i].line, file);
            }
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

    engine::Engine _engine;
    Problems _problems;
};

}  // namespace

ContentValidator::ContentValidator(std::filesystem::path contentDir) : _contentDir(std::move(contentDir)) {}

ValidationReport ContentValidator::Run() const {
    return Checker(_contentDir).Go();
}

}  // namespace qm::tools
