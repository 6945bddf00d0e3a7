/*
 * Answers by-name calls into the phone's runtime from class tables built in the constructor, where
 * fields are values and methods are lambdas. A caller gets a class from FindClass, makes an intent
 * whose setters fill a property map, and hands it to the activity's startActivity, which unwraps a
 * chooser, checks the share and opens the sheet overlay. The bridge keeps the one activity object
 * and a reference to the current sheet. Calls it cannot answer end in a BridgeError worded like a
 * runtime exception.
 */
#include "packages/phone/bridge.h"

#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/object_template.h"
#include "engine/runtime/engine.h"
#include "packages/phone/bridge_error.h"
#include "packages/phone/internal/class_definition.h"
#include "packages/phone/share_sheet.h"

namespace qm::phone {

namespace {

constexpr const char* kActionSend = "android.intent.action.SEND";
constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
constexpr const char* kExtraText = "android.intent.extra.TEXT";
constexpr const char* kExtraIntent = "android.intent.extra.INTENT";
constexpr const char* kExtraTitle = "android.intent.extra.TITLE";

// Keys of an intent's properties; extras are kept under "extra:" + their name.
constexpr const char* kAction = "action";
constexpr const char* kType = "type";
// The prefix keeps extras apart from the intent's own properties: an extra named "type" is stored
// as "extra:type" and cannot overwrite what setType stored.
std::string ExtraKey(std::string_view name) {
    return "extra:" + std::string(name);
}

// An absent key reads as a none value, so callers test the kind of the result and need no separate
// lookup check.
Value Property(const internal::ObjectState& state, std::string_view key) {
    const auto found = state.properties.find(key);
    return found == state.properties.end() ? Value() : found->second;
}

// Ends the wrong-argument branches of the instance methods; as it never returns, the code after
// such a check can rely on the argument count and kinds.
[[noreturn]] void NoMethod(const internal::ObjectState& state, std::string_view method,
                           internal::Arguments arguments) {
    throw BridgeError("java.lang.NoSuchMethodError: no method " + internal::Signature(method, arguments) +
                      " in class " + state.type->name);
}

}  // namespace

Bridge::Bridge(engine::Engine& engine) : _engine(engine) {
    DefineIntent();
    DefineActivity();
}

Bridge::~Bridge() = default;

// The definition lives on the heap, so the returned reference stays valid while the map grows.
// Defining the same name twice would destroy the first definition and leave references to it
// dangling.
internal::ClassDefinition& Bridge::Define(std::string name) {
    auto definition = std::make_unique<internal::ClassDefinition>();
    definition->name = name;
    internal::ClassDefinition& ref = *definition;
    _classes[std::move(name)] = std::move(definition);
    return ref;
}

PhoneClass Bridge::FindClass(std::string_view name) const {
    const auto found = _classes.find(name);
    if (found == _classes.end()) {
        throw BridgeError("java.lang.ClassNotFoundException: " + std::string(name));
    }
    return PhoneClass(*found->second);
}

void Bridge::DefineIntent() {
    internal::ClassDefinition& intent = Define(kIntentClass);
    const internal::ClassDefinition* type = &intent;
    intent.construct = [type] {
        auto state = std::make_shared<internal::ObjectState>();
        state->type = type;
        // A weak handle to itself: a shared one would form a cycle and the object would never be
        // freed.
        state->self = state;
        return PhoneObject(std::move(state));
    };
    intent.fields = {{"ACTION_SEND", kActionSend},     {"ACTION_CHOOSER", kActionChooser},
                     {"EXTRA_SUBJECT", kExtraSubject}, {"EXTRA_TEXT", kExtraText},
                     {"EXTRA_INTENT", kExtraIntent},   {"EXTRA_TITLE", kExtraTitle}};

    // The setters hand back the intent itself, as the runtime's do, so that calls can be chained.
    const auto setter = [](const char* key, const char* method) {
        return [key, method](internal::ObjectState& self, internal::Arguments args) -> Value {
            if (args.size() != 1 || !args[0].IsText()) {
                NoMethod(self, method, args);
            }
            self.properties[key] = args[0];
            // Locking the weak handle returns the same object, not a copy; the handle the method
            // was called on keeps it alive meanwhile.
            return PhoneObject(self.self.lock());
        };
    };
    intent.methods["setAction"] = setter(kAction, "setAction");
    intent.methods["setType"] = setter(kType, "setType");
    intent.methods["putExtra"] = [](internal::ObjectState& self, internal::Arguments args) -> Value {
        // A null extra is refused, so an extra stored here is a text or an object.
        if (args.size() != 2 || !args[0].IsText() || args[1].GetKind() == Value::Kind::None) {
            NoMethod(self, "putExtra", args);
        }
        self.properties[ExtraKey(args[0].AsText())] = args[1];
        return PhoneObject(self.self.lock());
    };
    intent.methods["getAction"] = [](internal::ObjectState& self, internal::Arguments args) -> Value {
        if (!args.empty()) {
            NoMethod(self, "getAction", args);
        }
        return Property(self, kAction);
    };
    intent.methods["getType"] = [](internal::ObjectState& self, internal::Arguments args) -> Value {
        if (!args.empty()) {
            NoMethod(self, "getType", args);
        }
        return Property(self, kType);
    };
    intent.methods["getStringExtra"] = [](internal::ObjectState& self, internal::Arguments args) -> Value {
        if (args.size() != 1 || !args[0].IsText()) {
            NoMethod(self, "getStringExtra", args);
        }
        const Value extra = Property(self, ExtraKey(args[0].AsText()));
        return extra.IsText() ? extra : Value();
    };
    intent.staticMethods["createChooser"] = [type](internal::Arguments args) -> Value {
        if (args.size() != 2 || !args[0].IsObject() || args[0].AsObject().ClassName() != type->name ||
            (args[1].GetKind() != Value::Kind::Text && args[1].GetKind() != Value::Kind::None)) {
            throw BridgeError("java.lang.NoSuchMethodError: no static method " +
                              internal::Signature("createChooser", args) + " in class " + type->name);
        }
        // The chooser is itself an intent that wraps the given one: its action is CHOOSER, and
        // StartActivity finds the intent to share under EXTRA_INTENT.
        PhoneObject chooser = type->construct();
        internal::ObjectState& state = chooser.State();
        state.properties[kAction] = Value(kActionChooser);
        state.properties[ExtraKey(kExtraIntent)] = args[0];
        // A null title is left out; StartActivity then passes an empty title and the sheet falls
        // back to its default.
        if (args[1].IsText()) {
            state.properties[ExtraKey(kExtraTitle)] = args[1];
        }
        return chooser;
    };
}

// The handle in _activity and the one in the player's static field name the same object. No
// constructor is set for either class, so PhoneClass::Construct throws for them.
void Bridge::DefineActivity() {
    internal::ClassDefinition& activity = Define(kActivityClass);
    auto state = std::make_shared<internal::ObjectState>();
    state->type = &activity;
    state->self = state;
    _activity = PhoneObject(std::move(state));
    activity.methods["startActivity"] = [this](internal::ObjectState& self,
                                               internal::Arguments args) -> Value {
        if (args.size() != 1 || !args[0].IsObject() || args[0].AsObject().ClassName() != kIntentClass) {
            NoMethod(self, "startActivity", args);
        }
        StartActivity(args[0].AsObject());
        return Value();
    };

    internal::ClassDefinition& player = Define(kPlayerClass);
    player.fields["currentActivity"] = _activity;
}

// Accepts a SEND intent with a text type, bare or inside one chooser. For createChooser(intent,
// "Invite") the outer action is CHOOSER, so target becomes the inner intent and title "Invite"; if
// the inner one has action SEND and type "text/plain", its subject and text reach the sheet. A
// chooser within a chooser is refused, because the inner action is then not SEND.
void Bridge::StartActivity(const PhoneObject& intent) {
    const internal::ObjectState& outer = intent.State();
    PhoneObject target = intent;
    std::string title;
    if (const Value action = Property(outer, kAction); action.IsText() && action.AsText() == kActionChooser) {
        const Value inner = Property(outer, ExtraKey(kExtraIntent));
        if (!inner.IsObject()) {
            throw BridgeError("java.lang.IllegalArgumentException: a chooser needs the intent to choose for");
        }
        target = inner.AsObject();
        if (const Value chosenTitle = Property(outer, ExtraKey(kExtraTitle)); chosenTitle.IsText()) {
            title = chosenTitle.AsText();
        }
    }
    const internal::ObjectState& share = target.State();
    const Value action = Property(share, kAction);
    const Value type = Property(share, kType);
    // Searching backwards from position 0 tests for a prefix: "text/plain" passes, "image/png"
    // does not.
    const bool sendsText = action.IsText() && action.AsText() == kActionSend && type.IsText() &&
                           type.AsText().rfind("text/", 0) == 0;
    if (!sendsText) {
        throw BridgeError(
            "android.content.ActivityNotFoundException: No Activity found to handle Intent { act=" +
            (action.IsText() ? action.AsText() : std::string("null")) +
            " typ=" + (type.IsText() ? type.AsText() : std::string("null")) + " }");
    }
    // Both extras are optional: a missing or non-text one becomes an empty string.
    const Value subject = Property(share, ExtraKey(kExtraSubject));
    const Value text = Property(share, ExtraKey(kExtraText));
    ShowShareSheet(title, subject.IsText() ? subject.AsText() : std::string(),
                   text.IsText() ? text.AsText() : std::string());
}

// A sheet that has been closed counts as none, even if _sheet still refers to it.
ShareSheet* Bridge::OpenSheet() const {
    ShareSheet* sheet = _sheet.Get();
    return sheet && !sheet->IsClosed() ? sheet : nullptr;
}

void Bridge::ShowShareSheet(const std::string& title, const std::string& subject, const std::string& text) {
    ShareSheet* sheet = OpenSheet();
    if (!sheet) {
        const auto* templ = _engine.Assets().Load<engine::ObjectTemplate>(kShareSheetTemplate);
        engine::SceneObject* made = templ ? _engine.Spawn(*templ) : nullptr;
        sheet = made ? made->Find<ShareSheet>() : nullptr;
        // Covers three failures: the template did not load, nothing was spawned, or the spawned
        // object has no ShareSheet. In the last case the object is destroyed so that no stray
        // overlay stays behind.
        if (!sheet) {
            if (made) {
                made->Destroy();
            }
            throw BridgeError("android.content.ActivityNotFoundException: no share sheet can be shown");
        }
        _sheet.Reset(sheet);
    }
    sheet->Show(title, subject, text);
    // Comes last, so a failure to open the sheet throws before the game loses its focus.
    _engine.SetFocus(false);
}

Bridge& PhoneBridge(engine::Engine& engine) {
    if (Bridge* bridge = engine.FindExtension<Bridge>()) {
        return *bridge;
    }
    return engine.AddExtension(std::make_unique<Bridge>(engine));
}

}  // namespace qm::phone
