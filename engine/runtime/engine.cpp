/*
 * Creates the services in dependency order, drives one frame at a time through fixed phases, and
 * tears everything down in a set order. Work that arrives during a frame (posted tasks, component
 * starts, object destruction) is queued, and each queue is swapped with an empty scratch list
 * before it runs, so entries added while it runs wait for the next frame. Components get their
 * hooks through two rosters, extensions through per-phase lists. Calls into hooks and tasks go
 * through Guarded with the log and a label for the caller.
 */
#include "engine/runtime/engine.h"

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_reader.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_system.h"
#include "engine/core/guard.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/application.h"
#include "engine/platform/heap_release.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/platform/random.h"
#include "engine/runtime/extension_catalog.h"
#include "engine/scene/object_tree.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/ui_system.h"

namespace qm::engine {

namespace {

// Without a data dir the file path stays unset, leaving only the terminal and capture settings.
LogOptions MakeLogOptions(const EngineOptions& options) {
    LogOptions log;
    log.terminal = options.logToTerminal;
    log.capture = options.captureLog;
    if (!options.dataDir.empty()) {
        log.file = options.dataDir / "logs" / "quillmark.log";
    }
    return log;
}

std::unique_ptr<AddressOpener> MakeOpener(const EngineOptions& options) {
    if (options.openAddresses) {
        return std::make_unique<XdgAddressOpener>();
    }
    return std::make_unique<RecordingAddressOpener>();
}

}  // namespace

// Order matters, since each service is built from references to earlier ones. The log comes right
// after its folder and writes the header lines before another service exists. Extensions receive
// the engine while it is still being built: AudioSystem is constructed before content, assets,
// scenes and input exist, so its constructor must not ask for them, while UiSystem and
// PhysicsWorld find all of them in place.
Engine::Engine(EngineOptions options) : _options(std::move(options)) {
    if (!_options.dataDir.empty()) {
        std::error_code ec;
        // The error_code overload keeps a folder that cannot be created from throwing out of the
        // constructor.
        std::filesystem::create_directories(_options.dataDir, ec);
    }
    _log = std::make_unique<Log>(MakeLogOptions(_options));
    for (const std::string& line : _options.logHeader) {
        _log->Info(line);
    }
    // With no data dir there is no place for a file, so preferences get an empty path just as if
    // memory had been requested.
    const bool memoryPrefs = _options.inMemoryPreferences || _options.dataDir.empty();
    _prefs = std::make_unique<Preferences>(
        memoryPrefs ? std::filesystem::path() : _options.dataDir / "preferences.sqlite3", *_log);
    _random = _options.seed ? std::make_unique<Random>(*_options.seed) : std::make_unique<Random>();
    _app = std::make_unique<Application>(*_log, MakeOpener(_options));
    _time = std::make_unique<Time>(_options.simulated, _options.simulatedFrameSeconds);
    _wallClock = std::make_unique<WallClock>();
    _routines = std::make_unique<RoutineScheduler>(*_time, *_log);
    AddExtension(std::make_unique<AudioSystem>(*this));
    _content = std::make_unique<ContentReader>(_options.contentDir);
    _assets = std::make_unique<AssetDatabase>(*_content, *_log, this, this);
    // Builds a throwaway tree from the template's nodes and keeps only the errors, so templates
    // are checked by the same code that later builds copies of them.
    _assets->SetTemplateCheck([this](const JsonValue& nodes, const std::string& file) {
        return BuildObjectTree(nodes, file, *_content).errors;
    });
    _scenes = std::make_unique<SceneManager>(*this, *_assets);
    _input = std::make_unique<Input>();
    AddExtension(std::make_unique<UiSystem>(*this));
    AddExtension(std::make_unique<PhysicsWorld>(*this));
}

Engine::~Engine() {
    Shutdown();
}

// Extensions hear of the shutdown while scenes, routines and assets are still up. The phase lists
// hold plain pointers to extensions, so they are emptied before the extensions are freed. The log
// is flushed last to include what the earlier steps wrote.
void Engine::Shutdown() {
    if (_shutDown) {
        return;
    }
    // Set before any hook runs, so a hook that calls Shutdown again, or the destructor after an
    // explicit call, returns at once.
    _shutDown = true;
    for (size_t e = 0; e < _extensions.size(); ++e) {
        EngineExtension* extension = _extensions[e].get();  // by index: a hook may add an extension
        Guarded(
            *_log, [] { return std::string("engine"); }, "OnShutdown", [&] { extension->OnShutdown(); });
    }
    _scenes->Shutdown();
    _routines->StopAll();
    _assets->Shutdown();
    for (auto& members : _phaseMembers) {
        members.clear();
    }
    _extensions.clear();
    _extensionsByType.clear();
    _log->Flush();
}

// Asks for the phases once, so a later change in what the extension declares has no effect. Within
// a phase, extensions run in the order they were installed. The phase lists only borrow the
// pointer; _extensions owns the object.
void Engine::Install(std::unique_ptr<EngineExtension> extension) {
    const FramePhases phases = extension->Phases();
    for (size_t p = 0; p < kFramePhaseCount; ++p) {
        if (phases.Has(static_cast<FramePhase>(p))) {
            _phaseMembers[p].push_back(extension.get());
        }
    }
    _extensions.push_back(std::move(extension));
}

void Engine::InstallCatalogued() {
    if (!_cataloguedInstalled) {
        // Set before installing, so a second Boot, or one reached from an extension's own set-up,
        // does not install the catalogue twice.
        _cataloguedInstalled = true;
        ExtensionCatalog::Global().InstallInto(*this);
    }
}

// The size is read again on each turn, so an extension installed during this phase that also
// declares it still runs in the same pass.
void Engine::RunPhase(FramePhase phase) {
    std::vector<EngineExtension*>& members = _phaseMembers[static_cast<size_t>(phase)];
    for (size_t e = 0; e < members.size(); ++e) {
        EngineExtension* extension = members[e];  // by index: a phase may install an extension
        Guarded(
            *_log, [&] { return std::string("engine extension"); }, FramePhaseName(phase),
            [&] { extension->RunPhase(phase); });
    }
}

// Catalogued extensions go in before the first scene loads, so its objects can already find them.
// Taking the front entry relies on LoadBuildList succeeding only with a list that has at least one
// scene.
bool Engine::Boot() {
    InstallCatalogued();
    if (!_scenes->LoadBuildList()) {
        return false;
    }
    const std::string first = _scenes->BuildList().front().name;
    Scene* scene = _scenes->LoadSceneNow(first);
    if (!scene) {
        return false;
    }
    _scenes->SetActiveScene(scene);
    return true;
}

void Engine::Post(std::function<void()> task) {
    std::lock_guard lock(_queueMutex);
    _mainQueue.push_back(std::move(task));
}

void Engine::DrainMainQueue() {
    {
        // The lock covers just the swap. Tasks run without it, so a task may call Post without
        // deadlocking: if A posts B, A runs in this frame and B in the next.
        std::lock_guard lock(_queueMutex);
        _mainQueueScratch.swap(_mainQueue);
    }
    for (auto& task : _mainQueueScratch) {
        Guarded(
            *_log, [] { return std::string("main-thread task"); }, "Post", task);
    }
    // Must be empty before the next swap, or tasks that already ran would go back into the queue.
    _mainQueueScratch.clear();
}

void Engine::QueueStart(Component& component) {
    _pendingStart.emplace_back(&component);
}

void Engine::QueueDestroy(SceneObject& object) {
    _pendingDestroy.emplace_back(&object);
}

// Components queued by a WhenStarted hook start in the next frame's pass. Each entry is checked
// just before its turn, because an earlier hook in the batch may have destroyed or disabled it.
void Engine::RunStartPass() {
    _startScratch.swap(_pendingStart);
    for (const Ref<Component>& ref : _startScratch) {
        Component* c = ref.Get();
        if (!c || c->HasStarted() || !c->IsRunning()) {
            // Not live now: it is queued again when it is next enabled.
            continue;
        }
        // Marked before the hook, so code called from WhenStarted sees the component as started
        // and a duplicate entry in the batch is skipped.
        c->_started = true;
        Guarded(
            *_log, [&] { return c->DebugPath(); }, "WhenStarted", [&] { c->WhenStarted(); });
    }
    _startScratch.clear();
}

namespace {

// Visits a parent before its children and reads the child count anew on each step. A visitor that
// removes a child shifts its later siblings, so one can be skipped.
void VisitAll(SceneObject& object, const std::function<void(SceneObject&)>& visit) {
    visit(object);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        VisitAll(*object.Child(i), visit);
    }
}

}  // namespace

// A component is listed in one engine at a time, so it leaves the old engine's rosters before
// joining here. The two flags keep components without such work off a roster; if a flag is set
// only after joining, RunFrame takes the component off on its next pass.
void Engine::JoinHookLists(Component& component) {
    if (component._listedIn && component._listedIn != this) {
        component._listedIn->LeaveHookLists(component);
    }
    component._listedIn = this;
    if (!component._noFixedStep) {
        _fixedStepHooks.Join(component, component._fixedSlot);
    }
    if (!component._noEveryFrame) {
        _frameHooks.Join(component, component._frameSlot);
    }
}

void Engine::LeaveHookLists(Component& component) {
    if (component._listedIn != this) {
        return;
    }
    // Both slots are released whichever rosters were joined, so Leave has to accept a slot that is
    // not in a roster.
    _fixedStepHooks.Leave(component._fixedSlot);
    _frameHooks.Leave(component._frameSlot);
    component._listedIn = nullptr;
}

RoutineHandle Engine::StartRoutine(Routine routine, Component& owner) {
    return _routines->Start(std::move(routine), owner);
}

void Engine::StopRoutine(RoutineHandle handle) {
    _routines->Stop(handle);
}

void Engine::StopRoutinesOwnedBy(const Component& owner) {
    _routines->StopAllOwnedBy(owner);
}

template <class F>
void Engine::RunHooks(HookRoster& roster, F&& f, const char* hook) {
    roster.Run([&](Component& c) {
        // Checked at the moment of the call, since an earlier hook in the same pass may have
        // disabled this component, and one that has joined but not started must wait for the start
        // pass.
        if (c.IsRunning() && c.HasStarted()) {
            Guarded(
                *_log, [&] { return c.DebugPath(); }, hook, [&] { f(c); });
        }
    });
}

// Objects queued by the hooks that run here are destroyed at the end of the next frame.
void Engine::RunDestroyQueue() {
    if (_pendingDestroy.empty()) {
        return;
    }
    _destroyScratch.swap(_pendingDestroy);
    for (const Ref<SceneObject>& ref : _destroyScratch) {
        SceneObject* object = ref.Get();
        if (!object) {
            continue;
        }
        Lifecycle::Destroy(*object);
        // Freed only after its hooks ran; its parent (or scene) owns it until here.
        if (object->Parent() || object->GetScene()) {
            // Ownership ends with this block, so the object and its children are freed before the
            // next entry is looked at. An object with neither parent nor scene is not freed here.
            std::unique_ptr<SceneObject> owned = object->DetachFromParent();
        }
    }
    _destroyScratch.clear();
}

// The queue, scene update and start pass run in that order, so a component queued for start by a
// posted task starts in the same frame, while one queued from EveryFrame waits for the next.
void Engine::RunFrame() {
    _time->BeginFrame();
    _input->BeginFrame();
    RunPhase(FramePhase::Input);

    DrainMainQueue();
    _prefs->KeepSaving();
    _scenes->Update();
    RunStartPass();
    RunPhase(FramePhase::SceneUpdates);

    // With two steps due the order is hooks, phase, hooks, phase, so extensions see the result of
    // each step's component hooks before the next step begins. With none due, both are skipped.
    for (int i = 0; i < _time->FixedStepsDue(); ++i) {
        RunHooks(
            _fixedStepHooks,
            [this](Component& c) {
                if (c._noFixedStep) {
                    _fixedStepHooks.Leave(c._fixedSlot);  // its type has no fixed-step work
                } else {
                    c.EveryFixedStep();
                }
            },
            "EveryFixedStep");
        RunPhase(FramePhase::FixedStep);
    }

    RunHooks(
        _frameHooks,
        [this](Component& c) {
            if (c._noEveryFrame) {
                _frameHooks.Leave(c._frameSlot);
            } else {
                c.EveryFrame();
            }
        },
        "EveryFrame");
    RunPhase(FramePhase::EveryFrame);

    _routines->Update();
    RunPhase(FramePhase::Routines);
    RunPhase(FramePhase::Tweens);
    RunPhase(FramePhase::Cameras);
    RunPhase(FramePhase::UiLayout);
    RunPhase(FramePhase::AudioListener);
    RunPhase(FramePhase::Render);

    // Comes after Render, so an object queued for destruction during the frame still exists while
    // that frame is drawn, and is gone when the EndOfFrame extensions run.
    RunDestroyQueue();
    RunPhase(FramePhase::EndOfFrame);
    // After the frame that first drew a new scene, what loading and drawing it freed goes back to
    // the system.
    if (_scenes->TakeSceneChange()) {
        ReleaseFreedHeap();
    }
}

// The new state is stored before anyone is told, so a hearer that asks the application gets the
// new value. Components hear before extensions, and a call that changes nothing is dropped.
void Engine::SetFocus(bool focus) {
    if (_app->HasFocus() == focus) {
        return;
    }
    _app->SetFocus(focus);
    // A snapshot of who hears it, so a receiver that changes the tree repeats or skips no one.
    std::vector<Ref<Component>> hearers;
    for (size_t s = 0; s < _scenes->SceneCount(); ++s) {
        Scene* scene = _scenes->SceneAt(s);
        if (!scene->IsActivated()) {
            continue;
        }
        for (size_t r = 0; r < scene->RootCount(); ++r) {
            VisitAll(*scene->Root(r), [&](SceneObject& o) {
                for (size_t i = 0; i < o.ComponentCount(); ++i) {
                    Component* c = o.ComponentAt(i);
                    if (c->IsRunning() && c->HasStarted()) {
                        hearers.emplace_back(c);
                    }
                }
            });
        }
    }
    for (const Ref<Component>& ref : hearers) {
        Component* c = ref.Get();
        // Checked again because an earlier hearer may have destroyed or disabled this one.
        if (c && c->IsRunning()) {
            Guarded(
                *_log, [&] { return c->DebugPath(); }, "WhenFocusChanged",
                [&] { c->WhenFocusChanged(focus); });
        }
    }
    for (size_t e = 0; e < _extensions.size(); ++e) {
        EngineExtension* extension = _extensions[e].get();  // by index: a hook may add an extension
        Guarded(
            *_log, [] { return std::string("engine"); }, "OnFocusChanged",
            [&] { extension->OnFocusChanged(focus); });
    }
}

// Unlike SetFocus, this also walks scenes that are not activated, so callers filter for
// themselves.
void Engine::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    for (size_t s = 0; s < _scenes->SceneCount(); ++s) {
        Scene* scene = _scenes->SceneAt(s);
        for (size_t r = 0; r < scene->RootCount(); ++r) {
            VisitAll(*scene->Root(r), visit);
        }
    }
}

// The walk cannot stop early, so the test on found keeps the first match while the rest are passed
// over. Objects waiting for destruction are left out, so a replacement with the same tag is found
// in the same frame.
SceneObject* Engine::FindTagged(std::string_view tag) const {
    if (tag.empty()) {
        return nullptr;  // an object without a tag has none to find it by
    }
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (!found && o.Tag() == tag && o.IsLive() && !o.IsDestroyPending()) {
            found = &o;
        }
    });
    return found;
}

SceneObject* Engine::FindByPath(std::string_view path) const {
    // For "//Door/Handle" the name is "Door" and "Handle" is looked up below it. Only the first
    // name must be unique: two objects called Door give null even if just one has a Handle.
    if (path.rfind("//", 0) == 0) {
        path.remove_prefix(2);
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        SceneObject* match = nullptr;
        int count = 0;
        ForEachObject([&](SceneObject& o) {
            if (o.Name() == name && o.IsAlive()) {
                match = &o;
                ++count;
            }
        });
        if (count != 1) {
            return nullptr;
        }
        return slash == std::string_view::npos ? match : match->Find(path.substr(slash + 1));
    }
    const size_t colon = path.find(':');
    if (colon == std::string_view::npos) {
        return nullptr;
    }
    // "Main:/Root/Child" splits at the first colon into scene "Main" and path "/Root/Child", which
    // keeps its leading slash.
    Scene* scene = _scenes->GetSceneByName(path.substr(0, colon));
    return scene ? scene->Find(path.substr(colon + 1)) : nullptr;
}

// Returns a root that no scene owns yet. The check for an active scene belongs here because both
// Spawn overloads use ActiveScene() without testing it once they have a root.
std::unique_ptr<SceneObject> Engine::BuildCopy(const ObjectTemplate& templ) {
    JsonValue nodes = JsonValue::Array();
    nodes.items.push_back(templ.Root());
    if (!_scenes->ActiveScene()) {
        _log->Error(fmt::format("cannot create a copy of {}: no active scene", templ.AssetPath()));
        return nullptr;
    }
    BuiltTree tree = BuildObjectTree(nodes, templ.File(), *_content);
    if (tree.Ok()) {
        ResolveAssets(tree, *_assets);
    }
    // Tested a second time because resolving assets can add errors to a tree that was built
    // correctly.
    if (!tree.Ok() || tree.roots.size() != 1) {
        for (const ContentError& e : tree.errors) {
            _log->Error(e.Format());
        }
        _log->Error(fmt::format("cannot create a copy of {}", templ.AssetPath()));
        return nullptr;
    }
    std::unique_ptr<SceneObject> root = std::move(tree.roots.front());
    ReleaseBuiltRoot(*root);
    return root;
}

// Keeps the position and rotation stored in the template.
SceneObject* Engine::Spawn(const ObjectTemplate& templ) {
    std::unique_ptr<SceneObject> root = BuildCopy(templ);
    return root ? &_scenes->ActiveScene()->AdoptRoot(std::move(root)) : nullptr;
}

SceneObject* Engine::Spawn(const ObjectTemplate& templ, const glm::vec3& position,
                           const glm::quat& rotation) {
    std::unique_ptr<SceneObject> root = BuildCopy(templ);
    if (!root) {
        return nullptr;
    }
    // Placed before the scene adopts it, so anything that adoption sets off sees the final
    // position. The copy becomes a root, so its local values are also its world values.
    root->GetTransform().SetLocalPosition(position);
    root->GetTransform().SetLocalRotation(rotation);
    return &_scenes->ActiveScene()->AdoptRoot(std::move(root));
}

}  // namespace qm::engine
