/*
 * Turns asset paths into shared objects, each built from its JSON file on first request and owned
 * here until Shutdown. Load answers from the loaded or the refused paths first, then reads,
 * parses, creates the object through the type registry and fills its fields; paths under
 * "templates/" branch off to LoadTemplate. An asset gets its content check and enable hook only
 * once its fields have read without error. Completed assets are also kept in load order, which
 * Shutdown walks backwards.
 */
#include "engine/assets/asset_database.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/content_reader.h"
#include "engine/assets/object_template.h"
#include "engine/core/guard.h"
#include "engine/platform/log.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

namespace {
// ErrorsOf returns a reference, so a path without errors needs a list that outlives the call.
const ContentErrors kNoErrors;
}

AssetDatabase::AssetDatabase(const ContentReader& reader, Log& log, Engine* engine, EngineServices* services)
    : _reader(reader), _log(log), _engine(engine), _services(services) {}

AssetDatabase::~AssetDatabase() {
    Shutdown();
}

const ContentErrors& AssetDatabase::ErrorsOf(std::string_view path) const {
    auto it = _failed.find(std::string(path));
    return it == _failed.end() ? kNoErrors : it->second;
}

DataAsset* AssetDatabase::Load(std::string_view pathView) {
    const std::string path(pathView);
    // This also finds an asset whose fields are still being read further up the call stack, which
    // ends a cycle of references.
    if (auto it = _assets.find(path); it != _assets.end()) {
        return it->second.get();
    }
    // A refused path is not tried again, even if its file has changed since; this is what keeps
    // its errors from being logged twice.
    if (_failed.count(path)) {
        return nullptr;
    }
    ContentErrors errors;
    // Common exit for a failed load: logs each error, remembers the list under the path and yields
    // null.
    const auto refuse = [&](ContentErrors list) -> DataAsset* {
        for (const ContentError& e : list) {
            _log.Error(e.Format());
        }
        _failed[path] = std::move(list);
        return nullptr;
    };
    const std::string file = ContentReader::AssetFile(path);
    // Checked before the reader is asked for anything, so a refused path opens no file.
    if (!ContentReader::IsSafeRelativePath(path)) {
        return refuse({ContentError{file, 0, fmt::format("refused asset path \"{}\"", path), {}}});
    }
    std::string readError;
    const std::optional<std::string> text = _reader.Read(file, &readError);
    if (!text) {
        return refuse({ContentError{file, 0, readError, {}}});
    }
    if (path.rfind("templates/", 0) == 0) {
        return LoadTemplate(path, file, *text);
    }
    JsonParseError parseError;
    const std::optional<JsonValue> json = ParseJson(*text, &parseError);
    if (!json) {
        return refuse({ContentError{file, parseError.line, parseError.message, {}}});
    }
    if (!json->IsObject()) {
        return refuse({ContentError{file, json->line, "an asset file must hold an object", {}}});
    }
    const JsonValue* typeName = json->Find("type");
    if (!typeName || !typeName->IsString()) {
        return refuse({ContentError{file, json->line, "an asset needs a \"type\"", {}}});
    }
    const TypeInfo* type = TypeRegistry::Global().Find(typeName->string);
    // The kind check is what makes the downcast to DataAsset below valid, and a type without a
    // create function cannot be built from a file.
    if (!type || type->kind != TypeKind::Asset || !type->create) {
        return refuse({ContentError{
            file, typeName->line, fmt::format("unknown asset type \"{}\"", typeName->string), {}}});
    }
    // From here on errors are collected instead of returned at once, so one load reports every
    // unknown key and field together.
    for (const auto& [key, value] : json->members) {
        if (key != "type" && key != "fields") {
            errors.push_back(
                ContentError{file, value.line, fmt::format("unknown asset key \"{}\"", key), {}});
        }
    }
    std::unique_ptr<DataAsset> asset(static_cast<DataAsset*>(type->create().release()));
    asset->_assetPath = path;
    asset->_engine = _engine;
    asset->_services = _services;
    // The name is the part after the last slash: "channels/LoadScene" becomes "LoadScene", and a
    // path without a slash is used whole.
    asset->SetName(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
    for (const FieldInfo* f : type->AllFields()) {
        f->type->NameReferences(f->address(static_cast<Object*>(asset.get())), f->name);
    }
    DataAsset* raw = asset.get();
    // Inserted before reading so that assets referring back to this one find it.
    _assets.emplace(path, std::move(asset));
    if (const JsonValue* fields = json->Find("fields")) {
        if (!fields->IsObject()) {
            errors.push_back(ContentError{file, fields->line, "\"fields\" must be an object", {}});
        } else {
            ReadContext context{file, path, {}, &errors, nullptr, nullptr, this};
            for (const auto& [key, value] : fields->members) {
                const FieldInfo* field = type->FindField(key);
                if (!field) {
                    errors.push_back(ContentError{
                        file, value.line, fmt::format("unknown field \"{}\" of {}", key, type->name), {}});
                    continue;
                }
                context.field = field->name;
                field->type->Read(value, field->address(static_cast<Object*>(raw)), context);
            }
        }
    }
    if (!errors.empty()) {
        // The asset is not in _order yet, so dropping it here means Shutdown never disables an
        // asset that was not enabled.
        _assets.erase(path);
        return refuse(std::move(errors));
    }
    // Added only after its fields are read, so an asset completed during that reading stands
    // earlier. If A pulled in B, the order is B, A, and Shutdown disables A while B is still
    // enabled.
    _order.push_back(raw);
    std::vector<AssetProblem> problems;
    Guarded(
        _log, [&] { return "asset " + path; }, "CheckContent", [&] { raw->CheckContent(_reader, problems); });
    const JsonValue* fields = json->Find("fields");
    for (AssetProblem& problem : problems) {
        // The problem is reported at the line of the field it names, or at the line of the whole
        // object if the file does not set that field.
        const JsonValue* field = fields && fields->IsObject() ? fields->Find(problem.field) : nullptr;
        ContentError error{file, field ? field->line : json->line, std::move(problem.message), {}};
        _log.Error(error.Format());
        // Unlike read errors, these problems do not refuse the asset; it goes on to be enabled and
        // returned.
        _checked.push_back(std::move(error));
    }
    Guarded(
        _log, [&] { return "asset " + path; }, "WhenEnabled", [&] { raw->WhenEnabled(); });
    return raw;
}

DataAsset* AssetDatabase::LoadTemplate(const std::string& path, const std::string& file,
                                       const std::string& text) {
    JsonParseError parseError;
    std::optional<JsonValue> json = ParseJson(text, &parseError);
    ContentErrors errors;
    if (!json) {
        errors.push_back(ContentError{file, parseError.line, parseError.message, {}});
    } else if (_checkTemplate) {
        // The check takes an array of nodes, so the template is wrapped as its single element. The
        // element is a copy, because the parsed value itself is moved into the template below.
        JsonValue nodes = JsonValue::Array();
        nodes.items.push_back(*json);
        errors = _checkTemplate(nodes, file);
    }
    if (!errors.empty()) {
        for (const ContentError& e : errors) {
            _log.Error(e.Format());
        }
        _failed[path] = std::move(errors);
        return nullptr;
    }
    auto templ = std::make_unique<ObjectTemplate>();
    templ->_assetPath = path;
    templ->_engine = _engine;
    templ->_services = _services;
    templ->_root = std::move(*json);
    templ->_file = file;
    // Load sends only paths starting with "templates/" here, so a slash is always found.
    templ->SetName(path.substr(path.rfind('/') + 1));
    ObjectTemplate* raw = templ.get();
    _assets.emplace(path, std::move(templ));
    _order.push_back(raw);
    return raw;
}

// Every disable hook runs before any asset is freed, so a hook can still reach the other assets.
// Both containers end up empty, which makes the destructor's call do nothing after an explicit
// Shutdown.
void AssetDatabase::Shutdown() {
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
        DataAsset* asset = *it;
        Guarded(
            _log, [&] { return "asset " + asset->AssetPath(); }, "WhenDisabled",
            [&] { asset->WhenDisabled(); });
    }
    _order.clear();
    _assets.clear();
}

}  // namespace qm::engine
