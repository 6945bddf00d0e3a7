#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/scene/object_tree.h"
#include "engine/scene/scene_operation.h"

namespace qm::engine {

class AssetDatabase;
class EngineServices;
class ObjectHost;

struct BuildEntry {
    std::string name;
    std::string path;  // relative to the content root
};

// The scene list (content/build.json), the loaded scenes and the active scene. Loads are additive
// and asynchronous: a worker thread reads, parses and builds the objects; the main thread resolves
// data assets, activates and completes. Under the simulated clock each frame's scene step first waits
// for the loads requested before it, so the same frames happen on any machine.
class SceneManager {
  public:
    SceneManager(ObjectHost& host, AssetDatabase& assets);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Reads content/build.json; false (errors logged) if it is missing or malformed.
    bool LoadBuildList();
    const std::vector<BuildEntry>& BuildList() const { return _buildList; }
    // -1 when the name is not in the build list.
    int BuildIndexOf(std::string_view name) const;

    // Never null. A scene that is not in the build list gives an operation that has already failed.
    std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<SceneOperation> LoadSceneAsync(int buildIndex);
    // Builds and activates the scene at once (start-up and tests). Null on failure (logged).
    Scene* LoadSceneNow(std::string_view name);
    // Unloads the oldest loaded scene of that name or build index. Never null; fails if none is loaded.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);
    std::shared_ptr<SceneOperation> UnloadSceneAsync(int buildIndex);

    Scene* ActiveScene() const { return _active; }
    // The scene must be loaded; false otherwise.
    bool SetActiveScene(Scene* scene);
    bool SetActiveScene(std::string_view name);

    size_t SceneCount() const { return _scenes.size(); }
    Scene* SceneAt(size_t index) const { return index < _scenes.size() ? _scenes[index].get() : nullptr; }
    // The oldest loaded scene of that name, or null.
    Scene* GetSceneByName(std::string_view name) const;
    bool IsLoaded(std::string_view name) const { return GetSceneByName(name) != nullptr; }

    // Main thread, frame step 2: publishes progress, activates and completes loads, runs unloads.
    void Update();
    // True once after an Update (or a load done at once) that activated or unloaded a scene.
    bool TakeSceneChange() { return std::exchange(_sceneChanged, false); }
    // Blocks until the worker has finished every job queued so far.
    void WaitForWorker();
    // Unloads every scene (newest first) and stops the worker.
    void Shutdown();

  private:
    struct Job;
    void WorkerLoop();
    void RunJob(Job& job);
    bool Activate(Job& job);
    void Unload(Scene& scene);
    std::shared_ptr<SceneOperation> FailedOperation(SceneOperation::Kind kind, std::string name,
                                                    std::string error);

    ObjectHost& _host;
    EngineServices& _engine;
    AssetDatabase& _assets;
    std::vector<BuildEntry> _buildList;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    bool _sceneChanged = false;

    std::vector<std::shared_ptr<Job>> _loads;
    std::vector<std::shared_ptr<SceneOperation>> _unloads;
    std::vector<std::shared_ptr<Job>> _loadsScratch;
    std::vector<std::shared_ptr<SceneOperation>> _unloadsScratch;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::shared_ptr<Job>> _queue;
    int _busy = 0;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace qm::engine
