#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine_extension.h"
#include "engine/core/engine_services.h"
#include "engine/core/hook_roster.h"
#include "engine/core/object_host.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace qm::engine {

class Application;
class AssetDatabase;
class ContentReader;
class Input;
class Log;
class ObjectTemplate;
class Preferences;
class Random;
class RoutineScheduler;
class SceneManager;
class Time;
class WallClock;

struct EngineOptions {
    // Simulated clock (each frame advances 1/60 s of real time) and no sound device.
    bool simulated = true;
    // Seconds of real time each simulated frame advances (tests of other frame rates).
    double simulatedFrameSeconds = 1.0 / 60.0;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::optional<uint64_t> seed;
    bool logToTerminal = true;
    // Keep every log message in memory (tests and the automation runner read the log back).
    bool captureLog = false;
    // Information lines the log starts with, before any service can write (what build, which folders).
    std::vector<std::string> logHeader;
    // Open addresses with the system handler; otherwise they are only recorded.
    bool openAddresses = false;
    // Keep preferences in memory instead of the data dir (tests that need no file).
    bool inMemoryPreferences = false;
};

// Owns every service and runs a frame in the documented order. Not a singleton: tests make many.
class Engine final : public EngineServices, public ObjectHost {
  public:
    explicit Engine(EngineOptions options);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& Options() const { return _options; }
    Log& GetLog() override { return *_log; }
    Preferences& Prefs() override { return *_prefs; }
    Random& GetRandom() { return *_random; }
    Application& App() override { return *_app; }
    Time& GetTime() override { return *_time; }
    WallClock& Clock() { return *_wallClock; }
    RoutineScheduler& Routines() { return *_routines; }
    const ContentReader& Content() const override { return *_content; }
    AssetDatabase& Assets() { return *_assets; }
    SceneManager& Scenes() override { return *_scenes; }
    bool IsSimulated() const override { return _options.simulated; }
    // Keyboard, pointer, gamepad and the named driving axes; fed by the window or by a script.
    Input& GetInput() override { return *_input; }

    // Reads the build list and loads scene 0. False if either fails (logged).
    bool Boot();
    // One frame, phase by phase in FramePhase's order: input, scene updates (main-thread queue, scene
    // operations, start pass), fixed steps, EveryFrame, routines, tweens, cameras, UI layout,
    // audio listener, render, end of frame (deferred destruction first).
    void RunFrame();
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            RunFrame();
        }
    }
    // Unloads everything and gives assets their disable hooks; the destructor calls it.
    void Shutdown();

    // Runs `task` on the main thread at the next frame's queue step. Thread-safe.
    void Post(std::function<void()> task);

    // Delivers a focus change to the application services and every live component.
    void SetFocus(bool focus) override;

    // The first object active in the hierarchy with `tag`, in scene load order; null if none.
    SceneObject* FindTagged(std::string_view tag) const;
    // The first component of type T in the loaded scenes (only live ones unless `includeInactive`).
    template <class T>
    T* FindInScenes(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](SceneObject& o) {
            if (found || (!includeInactive && !o.IsLive())) {
                return;
            }
            found = o.Find<T>();
        });
        return found;
    }
    // Every object of the loaded scenes, depth first, in scene load order.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const override;
    // "Scene:/Root/Child", or "//Name" for the single object of that name (active or not) in any
    // loaded scene, or "//Name/Child/..." below it. Null if nothing (or more than one) matches.
    SceneObject* FindByPath(std::string_view path) const;

    // A copy of `templ` at a world position and rotation, as a root of the active scene. Null (errors
    // logged) if there is no active scene or the template refers to assets that do not load.
    SceneObject* Spawn(const ObjectTemplate& templ, const glm::vec3& position, const glm::quat& rotation);
    SceneObject* Spawn(const ObjectTemplate& templ);

    // What the object model asks of its host (ObjectHost).
    Engine& WholeEngine() override { return *this; }
    EngineServices& Services() override { return *this; }
    void QueueStart(Component& component) override;
    void QueueDestroy(SceneObject& object) override;
    void JoinHookLists(Component& component) override;
    void LeaveHookLists(Component& component) override;
    RoutineHandle StartRoutine(Routine routine, Component& owner) override;
    void StopRoutine(RoutineHandle handle) override;
    void StopRoutinesOwnedBy(const Component& owner) override;

    // Adds a frame subsystem (owned); it joins the phases it declares. Returns it for convenience.
    template <class T>
    T& AddExtension(std::unique_ptr<T> extension) {
        T& ref = *extension;
        _extensionsByType[typeid(T)] = extension.get();
        Install(std::move(extension));
        return ref;
    }
    template <class T>
    T* FindExtension() const {
        auto it = _extensionsByType.find(typeid(T));
        return it == _extensionsByType.end() ? nullptr : static_cast<T*>(it->second);
    }

  private:
    EngineExtension* FindExtensionOf(std::type_index type) const override {
        auto it = _extensionsByType.find(type);
        return it == _extensionsByType.end() ? nullptr : it->second;
    }
    void Install(std::unique_ptr<EngineExtension> extension);
    void RunPhase(FramePhase phase);
    void InstallCatalogued();
    void DrainMainQueue();
    void RunStartPass();
    template <class F>
    void RunHooks(HookRoster& roster, F&& f, const char* hook);
    void RunDestroyQueue();
    std::unique_ptr<SceneObject> BuildCopy(const ObjectTemplate& templ);

    EngineOptions _options;
    // Before the scenes, so they outlive every component listed in them.
    HookRoster _fixedStepHooks;
    HookRoster _frameHooks;
    std::unique_ptr<Log> _log;
    std::unique_ptr<Preferences> _prefs;
    std::unique_ptr<Random> _random;
    std::unique_ptr<Application> _app;
    std::unique_ptr<Time> _time;
    std::unique_ptr<WallClock> _wallClock;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<ContentReader> _content;
    std::unique_ptr<AssetDatabase> _assets;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<Input> _input;
    std::vector<std::unique_ptr<EngineExtension>> _extensions;
    std::unordered_map<std::type_index, EngineExtension*> _extensionsByType;
    std::array<std::vector<EngineExtension*>, kFramePhaseCount> _phaseMembers;
    bool _cataloguedInstalled = false;

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _mainQueue;
    std::vector<std::function<void()>> _mainQueueScratch;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _startScratch;
    std::vector<Ref<SceneObject>> _pendingDestroy;
    std::vector<Ref<SceneObject>> _destroyScratch;
    bool _shutDown = false;
};

}  // namespace qm::engine
