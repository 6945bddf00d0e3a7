/*
 * Turns parsed JSON nodes into trees of scene objects, expanding template files in place and
 * collecting errors instead of stopping at the first. While component fields are read, references,
 * assets and bound calls are only noted, with pointers to the slots they concern. References are
 * resolved once a whole id namespace has been built, and bindings are checked after that, since a
 * call's target is such a reference. BuildObjectTree leaves the assets listed for ResolveAssets to
 * load, and ReleaseBuiltRoot finally clears the building flag that each new object carries.
 */
#include "engine/scene/object_tree.h"

#include <unordered_map>

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_reader.h"
#include "engine/reflect/operation_call.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

namespace {

// Nodes of the scene file are at depth 0 and a template's content is one deeper than its instance,
// so instances at depths 0 to 15 expand and one at 16 is refused.
constexpr int kMaxTemplateDepth = 16;
// Far above what any authored scene holds; a template that includes itself a few times would
// otherwise multiply into millions of objects before the depth limit stops it.
constexpr int kMaxObjects = 20000;
// Counted apart from objects because an instance whose template cannot be read creates no object,
// yet still costs a file access.
constexpr int kMaxTemplateInstances = 5000;

// One id namespace: a scene file, or the inside of one template instance.
struct Frame {
    // The objects are owned by the tree being built, not by this map. The ids vanish with the
    // Frame, so an outer file cannot refer to an id inside a template.
    std::unordered_map<int64_t, SceneObject*> ids;
    std::vector<PendingRef> refs;
};

// An author-bound call, checked against its target's operations once every reference is resolved.
struct PendingBinding {
    // Points into the component's field, so the entry must be dropped when that field is read
    // again.
    const OperationCall* call;
    const void* field;  // the component field it was read through; re-reading it replaces the call
    bool hasTarget;
    // Held by value: a template's file name is a local of BuildInstance, which returns long before
    // CheckBindings runs.
    std::string file;
    std::string objectPath;
    int line;
};

// One builder serves the whole build, templates included: counters, limit flag and bindings are
// shared, while ids and references are kept per Frame. Call BuildNode for each root, then
// ResolveRefs, then CheckBindings.
class TreeBuilder {
  public:
    TreeBuilder(const ContentReader& reader, BuiltTree& out) : _reader(reader), _out(out) {}

    // Null means the node is left out and an error has been recorded, either for this node or
    // where a limit was first passed. Errors inside a node, such as a bad tag, still return the
    // object.
    std::unique_ptr<SceneObject> BuildNode(const JsonValue& node, const std::string& file,
                                           const std::string& parentPath, Frame& frame, int depth) {
        if (_overLimit) {
            return nullptr;
        }
        if (!node.IsObject()) {
            Error(file, node.line,
                  "expected an object node, found " + std::string(JsonValue::KindName(node.kind)),
                  parentPath);
            return nullptr;
        }
        std::unique_ptr<SceneObject> object;
        if (const JsonValue* templ = node.Find("template")) {
            object = BuildInstance(node, *templ, file, parentPath, frame, depth);
        } else {
            object = BuildPlain(node, file, parentPath, frame, depth);
        }
        if (!object) {
            return nullptr;
        }
        // The id goes into the caller's frame, so on a template instance it names the instance's
        // root for the outer file. On a duplicate, emplace keeps the first object and references
        // go to that one.
        if (const JsonValue* id = node.Find("id")) {
            if (!id->IsInt()) {
                Error(file, id->line, "an object id must be an integer", object->Path());
            } else if (!frame.ids.emplace(id->integer, object.get()).second) {
                Error(file, id->line, fmt::format("duplicate object id {}", id->integer), object->Path());
            }
        }
        return object;
    }

    // Must run after every node of the namespace is built, which is what lets a reference point to
    // an object further down the file. A reference that fails is reported and the rest are still
    // tried.
    void ResolveRefs(Frame& frame, const std::string& file) {
        for (const PendingRef& ref : frame.refs) {
            auto it = frame.ids.find(ref.id);
            if (it == frame.ids.end()) {
                Error(file, ref.line, fmt::format("reference to unknown object id {}", ref.id),
                      ref.objectPath);
                continue;
            }
            SceneObject& target = *it->second;
            if (!ref.type->WantsComponent()) {
                if (!ref.type->Assign(ref.slot, &target)) {
                    Error(file, ref.line,
                          fmt::format("object id {} does not fit a {}", ref.id, ref.type->Name()),
                          ref.objectPath);
                }
                continue;
            }
            bool assigned = false;
            const TypeInfo* wanted =
                ref.component.empty() ? nullptr : TypeRegistry::Global().Find(ref.component);
            if (!ref.component.empty() && !wanted) {
                Error(file, ref.line, fmt::format("unknown component type \"{}\"", ref.component),
                      ref.objectPath);
                continue;
            }
            // Takes the first component that passes the optional type filter and that Assign
            // accepts. With no type named, a reference that only fits an AudioSource skips a
            // Camera in front of it, because Assign refuses the Camera and the loop goes on.
            for (size_t i = 0; i < target.ComponentCount() && !assigned; ++i) {
                Component* c = target.ComponentAt(i);
                const TypeInfo* type = TypeRegistry::Global().Find(*c);
                if (wanted && (!type || !type->IsA(*wanted))) {
                    continue;
                }
                assigned = ref.type->Assign(ref.slot, c);
            }
            if (!assigned) {
                Error(file, ref.line,
                      fmt::format("object id {} ({}) has no component{} that fits this reference", ref.id,
                                  target.Name(), ref.component.empty() ? "" : " " + ref.component),
                      ref.objectPath);
            }
        }
        frame.refs.clear();
    }

    // A binding whose target cannot take the call would only fail when pressed: refuse it now.
    void CheckBindings() {
        // Covers the bindings of all frames in one pass at the end, because an override in an
        // outer file may still replace a call or its target after the template itself has been
        // resolved.
        for (const PendingBinding& b : _bindings) {
            const OperationCall& call = *b.call;
            const Component* target = call.target.Get();
            if (!target) {
                // `hasTarget` tells a binding written without a target, or with null, from one
                // whose reference failed to resolve. Reporting just the first kind keeps one
                // mistake from giving two errors.
                if (!b.hasTarget) {
                    Error(b.file, b.line, fmt::format("the binding to \"{}\" has no target", call.operation),
                          b.objectPath);
                }
                continue;  // an unresolved reference is reported where it is resolved
            }
            const TypeInfo* type = TypeRegistry::Global().Find(*target);
            const OperationInfo* operation = type ? type->FindOperation(call.operation) : nullptr;
            if (!operation) {
                Error(b.file, b.line,
                      fmt::format("{} has no bindable operation \"{}\"", TypeNameOf(*target), call.operation),
                      b.objectPath);
            } else if (!ArgumentFits(operation->argument, call.argument.kind)) {
                Error(b.file, b.line,
                      fmt::format("operation \"{}\" of {} takes {}, not {}", call.operation,
                                  TypeNameOf(*target), OperationArgument::KindName(operation->argument),
                                  OperationArgument::KindName(call.argument.kind)),
                      b.objectPath);
            }
        }
        _bindings.clear();
    }

  private:
    void Error(const std::string& file, int line, std::string message, const std::string& path) {
        _out.errors.push_back(ContentError{file, line, std::move(message), path});
    }

    static std::string ChildPath(const std::string& parentPath, const std::string& name) {
        return parentPath + "/" + name;
    }

    // Counts one more of something capped; past the cap the whole tree is refused, once, where it
    // went over.
    bool Count(int& count, int cap, const char* what, const std::string& file, int line,
               const std::string& path) {
        // With a cap of 20000 the 20000th object passes and the 20001st sets `_overLimit`; from
        // then on BuildNode returns null at once, so the remaining nodes cost next to nothing.
        if (++count <= cap) {
            return true;
        }
        _overLimit = true;
        Error(file, line,
              fmt::format("more than {} {} in one tree (a template that includes itself?)", cap, what), path);
        return false;
    }

    std::unique_ptr<SceneObject> NewObject(std::string name) {
        auto object = std::make_unique<SceneObject>(std::move(name));
        // Stays set through the whole build and through ResolveAssets, until ReleaseBuiltRoot
        // clears it.
        object->SetBuilding(true);
        return object;
    }

    bool ReadHeader(const JsonValue& node, const std::string& file, SceneObject& object,
                    const std::string& path) {
        bool ok = true;
        if (const JsonValue* tag = node.Find("tag")) {
            if (tag->IsString()) {
                object.SetTag(tag->string);
            } else {
                Error(file, tag->line, "a tag must be a string", path);
                ok = false;
            }
        }
        if (const JsonValue* active = node.Find("active")) {
            if (active->IsBool()) {
                object.SetActive(active->boolean);
            } else {
                Error(file, active->line, "\"active\" must be a boolean", path);
                ok = false;
            }
        }
        if (const JsonValue* transform = node.Find("transform")) {
            // The call stands left of `&& ok` so that it still runs, and reports its own errors,
            // after a bad tag or active flag.
            ok = ReadTransform(*transform, file, object, path) && ok;
        }
        return ok;
    }

    bool ReadTransform(const JsonValue& json, const std::string& file, SceneObject& object,
                       const std::string& path) {
        if (!json.IsObject()) {
            Error(file, json.line, "\"transform\" must be an object", path);
            return false;
        }
        // The reference and asset lists that ReadFields passes are null here, as a transform only
        // takes position, rotation and scale.
        ReadContext context{file, path, "transform", &_out.errors, nullptr, nullptr, nullptr};
        bool ok = true;
        Transform& t = object.GetTransform();
        for (const auto& [key, value] : json.members) {
            context.field = key;
            if (key == "position") {
                // Reading starts from the current value, so parts that Read does not write are
                // kept. As each key touches its own part, an override with just a position leaves
                // the template's rotation and scale alone.
                glm::vec3 v = t.LocalPosition();
                ok = Vec3ValueType().Read(value, &v, context) && ok;
                t.SetLocalPosition(v);
            } else if (key == "rotation") {
                glm::quat q = t.LocalRotation();
                ok = QuatValueType().Read(value, &q, context) && ok;
                t.SetLocalRotation(q);
            } else if (key == "scale") {
                glm::vec3 v = t.LocalScale();
                ok = Vec3ValueType().Read(value, &v, context) && ok;
                t.SetLocalScale(v);
            } else {
                Error(file, value.line, fmt::format("unknown transform field \"{}\"", key), path);
                ok = false;
            }
        }
        return ok;
    }

    // Reads `fields` (an object) into a component, refs going to `frame`.
    void ReadFields(const JsonValue& fields, Component& component, const TypeInfo& type,
                    const std::string& file, const std::string& path, Frame& frame) {
        if (!fields.IsObject()) {
            Error(file, fields.line, "\"fields\" must be an object", path);
            return;
        }
        // References are noted in the frame of the file that wrote these fields. For an override
        // that is the outer frame, so its ids are looked up in the overriding file and not inside
        // the template.
        ReadContext context{file, path, {}, &_out.errors, &frame.refs, &_out.pendingAssets, nullptr};
        for (const auto& [key, value] : fields.members) {
            const FieldInfo* field = type.FindField(key);
            if (!field) {
                Error(file, value.line, fmt::format("unknown field \"{}\" of {}", key, type.name), path);
                continue;
            }
            context.field = field->name;
            // The accessor works from the Object base pointer, as it does in NewComponent; the
            // explicit cast makes sure that address is the one passed.
            void* slot = field->address(static_cast<Object*>(&component));
            field->type->Read(value, slot, context);
            // An override reads a field that the template already filled, and the calls noted then
            // may have been replaced in memory. `slot` is the key for the whole field: if it held
            // an array of three calls, all three entries go before the new ones are collected.
            std::erase_if(_bindings, [&](const PendingBinding& b) { return b.field == slot; });
            CollectBindings(*field->type, slot, value, slot, file, path);
        }
    }

    // Finds the author-bound calls inside a field (directly, in arrays or in nested records).
    void CollectBindings(const ValueType& type, void* slot, const JsonValue& json, const void* field,
                         const std::string& file, const std::string& path) {
        // Types are told apart by descriptor address, which relies on TypeOf giving the same
        // object each time. Errors point at the "operation" line if there is one, else at the
        // start of the call.
        if (&type == &TypeOf<OperationCall>()) {
            const JsonValue* target = json.Find("target");
            const JsonValue* operation = json.Find("operation");
            _bindings.push_back(PendingBinding{static_cast<const OperationCall*>(slot), field,
                                               target && !target->IsNull(), file, path,
                                               operation ? operation->line : json.line});
        } else if (const ValueType* element = type.ElementType()) {
            // Elements and JSON items are paired by index, and an item with no element behind it
            // is skipped. `slot` moves down with the recursion while `field` stays the outermost
            // address, the one ReadFields erases by.
            for (size_t i = 0; json.IsArray() && i < json.items.size(); ++i) {
                if (void* e = type.Element(slot, i)) {
                    CollectBindings(*element, e, json.items[i], field, file, path);
                }
            }
        } else if (const auto* record = dynamic_cast<const RecordValueType*>(&type);
                   record && json.IsObject()) {
            for (const FieldInfo& f : record->Fields()) {
                if (const JsonValue* value = json.Find(f.name)) {
                    CollectBindings(*f.type, f.address(slot), *value, field, file, path);
                }
            }
        }
    }

    std::unique_ptr<Component> NewComponent(const JsonValue& typeName, const std::string& file,
                                            const std::string& path, const TypeInfo*& typeOut) {
        if (!typeName.IsString()) {
            Error(file, typeName.line, "a component type must be a string", path);
            return nullptr;
        }
        const TypeInfo* type = TypeRegistry::Global().Find(typeName.string);
        // The registry also holds types that are no components or cannot be created; they get the
        // same error as an unknown name. The kind check is also what makes the downcast below
        // valid.
        if (!type || type->kind != TypeKind::Component || !type->create) {
            Error(file, typeName.line, fmt::format("unknown component type \"{}\"", typeName.string), path);
            return nullptr;
        }
        std::unique_ptr<Object> created = type->create();
        std::unique_ptr<Component> component(static_cast<Component*>(created.release()));
        // Runs over all fields before any JSON is read, so fields that the file never mentions are
        // covered too.
        for (const FieldInfo* f : type->AllFields()) {
            f->type->NameReferences(f->address(static_cast<Object*>(component.get())), f->name);
        }
        typeOut = type;
        return component;
    }

    void BuildComponents(const JsonValue& list, const std::string& file, SceneObject& object,
                         const std::string& path, Frame& frame) {
        if (!list.IsArray()) {
            Error(file, list.line, "\"components\" must be an array", path);
            return;
        }
        for (const JsonValue& entry : list.items) {
            if (!entry.IsObject()) {
                Error(file, entry.line, "a component must be an object", path);
                continue;
            }
            const JsonValue* typeName = entry.Find("type");
            if (!typeName) {
                Error(file, entry.line, "a component needs a \"type\"", path);
                continue;
            }
            const TypeInfo* type = nullptr;
            std::unique_ptr<Component> component = NewComponent(*typeName, file, path, type);
            if (!component) {
                continue;
            }
            for (const auto& [key, value] : entry.members) {
                if (key == "type") {
                    continue;
                }
                if (key == "fields") {
                    ReadFields(value, *component, *type, file, path, frame);
                } else if (key == "enabled") {
                    if (value.IsBool()) {
                        component->SetEnabled(value.boolean);
                    } else {
                        Error(file, value.line, "\"enabled\" must be a boolean", path);
                    }
                } else {
                    Error(file, value.line, fmt::format("unknown component key \"{}\"", key), path);
                }
            }
            // Attached only after its fields are read. The noted slots stay valid, since moving
            // the unique_ptr does not move the component itself.
            object.Attach(std::move(component));
        }
    }

    std::unique_ptr<SceneObject> BuildPlain(const JsonValue& node, const std::string& file,
                                            const std::string& parentPath, Frame& frame, int depth) {
        // Also the name used when "name" is not a string: the error is recorded and the object is
        // still built.
        std::string name = "Object";
        if (const JsonValue* n = node.Find("name")) {
            if (n->IsString()) {
                name = n->string;
            } else {
                Error(file, n->line, "a name must be a string", parentPath);
            }
        }
        if (!Count(_objects, kMaxObjects, "objects", file, node.line, parentPath)) {
            return nullptr;
        }
        auto object = NewObject(name);
        // Joined from strings because the object has no parent until AdoptChild: "Door" under
        // "/House" gives "/House/Door", and a root, whose parent path is empty, gives "/House".
        const std::string path = ChildPath(parentPath, name);
        for (const auto& [key, value] : node.members) {
            if (key != "id" && key != "name" && key != "tag" && key != "active" && key != "transform" &&
                key != "components" && key != "children") {
                Error(file, value.line, fmt::format("unknown object key \"{}\"", key), path);
            }
        }
        ReadHeader(node, file, *object, path);
        if (const JsonValue* components = node.Find("components")) {
            BuildComponents(*components, file, *object, path, frame);
        }
        if (const JsonValue* children = node.Find("children")) {
            BuildChildren(*children, file, *object, path, frame, depth);
        }
        return object;
    }

    void BuildChildren(const JsonValue& children, const std::string& file, SceneObject& parent,
                       const std::string& path, Frame& frame, int depth) {
        if (!children.IsArray()) {
            Error(file, children.line, "\"children\" must be an array", path);
            return;
        }
        for (const JsonValue& child : children.items) {
            // `depth` is passed on unchanged, since it counts nested templates and not nested
            // children. A child that fails is dropped and its siblings are still built.
            if (auto built = BuildNode(child, file, path, frame, depth)) {
                parent.AdoptChild(std::move(built));
            }
        }
    }

    // The template's root object itself takes the place of the instance node; no wrapper object is
    // added. Steps run from cheap to costly: keys, limits, file, parse, build, overrides.
    std::unique_ptr<SceneObject> BuildInstance(const JsonValue& node, const JsonValue& templ,
                                               const std::string& file, const std::string& parentPath,
                                               Frame& outer, int depth) {
        if (!templ.IsString()) {
            Error(file, templ.line, "\"template\" must be a string \"templates/name\"", parentPath);
            return nullptr;
        }
        for (const auto& [key, value] : node.members) {
            if (key != "id" && key != "template" && key != "overrides") {
                Error(file, value.line, fmt::format("unknown template instance key \"{}\"", key), parentPath);
            }
        }
        // Setting the flag as well gives up the rest of the tree. Otherwise a template that
        // includes itself twice would report this error on each of its many branches.
        if (depth >= kMaxTemplateDepth) {
            _overLimit = true;
            Error(file, templ.line, "templates nested too deeply (a template that contains itself?)",
                  parentPath);
            return nullptr;
        }
        if (!Count(_instances, kMaxTemplateInstances, "template instances", file, templ.line, parentPath)) {
            return nullptr;
        }
        const std::string templFile = ContentReader::AssetFile(templ.string);
        std::string readError;
        // A name without the "templates/" prefix is never read. `readError` then stays empty, so
        // it ends as "not found" below; a file that exists but could not be read shows the
        // reader's own message instead.
        const std::optional<std::string> text =
            templ.string.rfind("templates/", 0) == 0 ? _reader.Read(templFile, &readError) : std::nullopt;
        if (!text) {
            const bool found = !readError.empty() && _reader.Exists(templFile);
            Error(file, templ.line,
                  found ? fmt::format("template \"{}\": {}", templ.string, readError)
                        : fmt::format("template \"{}\" not found", templ.string),
                  parentPath);
            return nullptr;
        }
        JsonParseError parseError;
        const std::optional<JsonValue> root = ParseJson(*text, &parseError);
        if (!root) {
            Error(templFile, parseError.line, parseError.message, {});
            return nullptr;
        }
        // A fresh frame lets two instances of one template use the same ids without clashing. It
        // is resolved before the overrides are applied, so a reference set by an override is
        // assigned later, with the outer frame, and replaces the template's.
        Frame inner;
        auto object = BuildNode(*root, templFile, parentPath, inner, depth + 1);
        ResolveRefs(inner, templFile);
        if (!object) {
            return nullptr;
        }
        if (const JsonValue* overrides = node.Find("overrides")) {
            ApplyOverrides(*overrides, file, *object, parentPath, outer);
        }
        return object;
    }

    void ApplyOverrides(const JsonValue& overrides, const std::string& file, SceneObject& object,
                        const std::string& parentPath, Frame& outer) {
        if (!overrides.IsObject()) {
            Error(file, overrides.line, "\"overrides\" must be an object", parentPath);
            return;
        }
        // The name comes first because the path below is built from it: errors in the other
        // overrides then show the instance's new name.
        if (const JsonValue* n = overrides.Find("name")) {
            if (n->IsString()) {
                object.SetName(n->string);
            } else {
                Error(file, n->line, "a name must be a string", parentPath);
            }
        }
        const std::string path = ChildPath(parentPath, object.Name());
        ReadHeader(overrides, file, object, path);
        for (const auto& [key, value] : overrides.members) {
            if (key == "components") {
                OverrideComponents(value, file, object, path, outer);
            } else if (key != "name" && key != "tag" && key != "active" && key != "transform") {
                Error(file, value.line, fmt::format("unknown override \"{}\"", key), path);
            }
        }
    }

    // {"Type": {fields}} writes fields of the first component of that type; a "Child/Path:Type" key
    // reaches a component below the instance root.
    void OverrideComponents(const JsonValue& list, const std::string& file, SceneObject& object,
                            const std::string& path, Frame& outer) {
        if (!list.IsObject()) {
            Error(file, list.line, "component overrides must be an object of {\"Type\": {fields}}", path);
            return;
        }
        for (const auto& [key, fields] : list.members) {
            SceneObject* target = &object;
            std::string typeName = key;
            // Splits at the last colon: "Body/Door:Image" looks for an Image on the object at
            // "Body/Door", while plain "Image" looks on the instance root.
            if (const size_t colon = key.rfind(':'); colon != std::string::npos) {
                target = object.Find(key.substr(0, colon));
                typeName = key.substr(colon + 1);
            }
            const TypeInfo* type = TypeRegistry::Global().Find(typeName);
            Component* component = nullptr;
            // An unknown child path or type name leaves `target` or `type` null, so the loop never
            // starts and both end in the error below. The key may name a base type: "Graphic"
            // picks the first Image or Text.
            for (size_t i = 0; target && type && i < target->ComponentCount() && !component; ++i) {
                const TypeInfo* t = TypeRegistry::Global().Find(*target->ComponentAt(i));
                if (t && t->IsA(*type)) {
                    component = target->ComponentAt(i);
                }
            }
            if (!component) {
                Error(file, fields.line, fmt::format("the template has no component \"{}\" to override", key),
                      path);
                continue;
            }
            // Fields are looked up on the component's actual type, so a "Graphic" key can also set
            // fields that only Image has. Find cannot return null here, as the loop matched only
            // components with a registered type.
            ReadFields(fields, *component, *TypeRegistry::Global().Find(*component), file, path, outer);
        }
    }

    const ContentReader& _reader;
    BuiltTree& _out;
    std::vector<PendingBinding> _bindings;
    int _objects = 0;
    int _instances = 0;
    bool _overLimit = false;
};

// Checks only that the files exist, without loading them; whether an asset fits its slot shows in
// ResolveAssets. The list is left in place for that call.
void CheckAssetFiles(BuiltTree& tree, const std::string& file, const ContentReader& reader) {
    for (const PendingAsset& pending : tree.pendingAssets) {
        // The path is tested first, so Exists is not asked about one that the test rejects.
        if (!ContentReader::IsSafeRelativePath(pending.path) ||
            !reader.Exists(ContentReader::AssetFile(pending.path))) {
            tree.errors.push_back(ContentError{
                file, pending.line, fmt::format("asset \"{}\" not found", pending.path), pending.objectPath});
        }
    }
}

}  // namespace

// A tree is returned even when there were errors, holding whatever roots could be built, so the
// caller has to look at `errors` before using it. If `nodes` is not an array, the tree has that
// one error and no roots.
BuiltTree BuildObjectTree(const JsonValue& nodes, const std::string& file, const ContentReader& reader) {
    BuiltTree tree;
    TreeBuilder builder(reader, tree);
    Frame frame;
    if (!nodes.IsArray()) {
        tree.errors.push_back(ContentError{file, nodes.line, "expected an array of objects", {}});
        return tree;
    }
    // All roots share one frame, so ids must be unique across the file and a reference may cross
    // from one root to another.
    for (const JsonValue& node : nodes.items) {
        if (auto object = builder.BuildNode(node, file, "", frame, 0)) {
            tree.roots.push_back(std::move(object));
        }
    }
    builder.ResolveRefs(frame, file);
    builder.CheckBindings();
    CheckAssetFiles(tree, file, reader);
    return tree;
}

// Writes through slots inside the tree's components, so the tree's objects must still be alive.
// The result speaks for this call alone: errors left by BuildObjectTree do not turn it false.
bool ResolveAssets(BuiltTree& tree, AssetDatabase& assets) {
    bool ok = true;
    for (const PendingAsset& pending : tree.pendingAssets) {
        DataAsset* asset = assets.Load(pending.path);
        if (!asset) {
            tree.errors.push_back(ContentError{pending.file, pending.line,
                                               fmt::format("asset \"{}\" could not be loaded", pending.path),
                                               pending.objectPath});
            ok = false;
        } else if (!pending.type->Assign(pending.slot, asset)) {
            tree.errors.push_back(
                ContentError{pending.file, pending.line,
                             fmt::format("asset \"{}\" is a {}, which does not fit a {}", pending.path,
                                         TypeNameOf(*asset), pending.type->Name()),
                             pending.objectPath});
            ok = false;
        }
    }
    // Cleared after failures too, so a second call has nothing to do and returns true; a caller
    // must keep the first result.
    tree.pendingAssets.clear();
    return ok;
}

// Works from the root downwards, so a parent's flag is cleared before those of its children. Call
// it for each root, since it does not reach siblings.
void ReleaseBuiltRoot(SceneObject& root) {
    root.SetBuilding(false);
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        ReleaseBuiltRoot(*root.Child(i));
    }
}

}  // namespace qm::engine
