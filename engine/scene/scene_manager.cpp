/*
 * Loads, activates and unloads scenes, splitting each load between one worker thread and the main
 * thread. A load request puts one Job in two lists: the queue the worker drains and the pending
 * list Update walks. The worker builds the object tree and raises the job's finished flag; Update
 * sees it and calls Activate, which moves the tree into a new Scene and completes the operation.
 * Unloads are marked when requested and carried out in the next Update, ahead of loads. The mutex
 * guards only the queue, the busy count and the stop flag; the scene lists stay on the main
 * thread.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "engine/assets/content_reader.h"
#include "engine/core/engine_services.h"
#include "engine/core/guard.h"
#include "engine/platform/log.h"
#include "engine/time/time.h"

namespace qm::engine {

// One load on its way from request to activation. The worker alone writes `tree` until `finished`
// is set, and the main thread leaves it untouched before then; `progress` is atomic because Update
// reads it while the worker is still busy. `entry` is a copy, so replacing the build list does not
// disturb a running load.
struct SceneManager::Job {
    std::shared_ptr<SceneOperation> operation;
    BuildEntry entry;
    int buildIndex = -1;
    std::atomic<float> progress{0.0f};
    std::atomic<bool> finished{false};
    BuiltTree tree;
};

SceneManager::SceneManager(ObjectHost& host, AssetDatabase& assets)
    : _host(host), _engine(host.Services()), _assets(assets) {
    // Started in the body, when every member the loop touches has been constructed; with the queue
    // empty it goes straight to waiting.
    _worker = std::thread([this] { WorkerLoop(); });
}

SceneManager::~SceneManager() {
    Shutdown();
}

bool SceneManager::LoadBuildList() {
    Log& log = _engine.GetLog();
    constexpr const char* kFile = "build.json";
    std::string error;
    const std::optional<std::string> text = _engine.Content().Read(kFile, &error);
    if (!text) {
        log.Error(fmt::format("{}:0: {}", kFile, error));
        return false;
    }
    JsonParseError parseError;
    const std::optional<JsonValue> json = ParseJson(*text, &parseError);
    if (!json) {
        log.Error(fmt::format("{}:{}: {}", kFile, parseError.line, parseError.message));
        return false;
    }
    const JsonValue* scenes = json->Find("scenes");
    if (!scenes || !scenes->IsArray() || scenes->items.empty()) {
        log.Error(fmt::format("{}:{}: expected a non-empty \"scenes\" array", kFile, json->line));
        return false;
    }
    // Entries gather in a local list and replace `_buildList` only at the end, so a malformed file
    // leaves the previous list as it was.
    std::vector<BuildEntry> list;
    for (const JsonValue& item : scenes->items) {
        const JsonValue* name = item.Find("name");
        const JsonValue* path = item.Find("path");
        if (!name || !name->IsString() || !path || !path->IsString() || name->string.empty() ||
            !ContentReader::IsSafeRelativePath(path->string)) {
            log.Error(fmt::format("{}:{}: a scene entry needs a \"name\" and a relative \"path\"", kFile,
                                  item.line));
            return false;
        }
        // Names have to be unique because BuildIndexOf returns the first match; a second entry of
        // the same name could never be reached by name.
        if (std::any_of(list.begin(), list.end(),
                        [&](const BuildEntry& e) { return e.name == name->string; })) {
            log.Error(fmt::format("{}:{}: scene \"{}\" is listed twice", kFile, item.line, name->string));
            return false;
        }
        list.push_back(BuildEntry{name->string, path->string});
    }
    _buildList = std::move(list);
    return true;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < _buildList.size(); ++i) {
        if (_buildList[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives callers an operation that is already done and failed, so a bad request needs no null
// check. It joins neither pending list, so Update never sees it.
std::shared_ptr<SceneOperation> SceneManager::FailedOperation(SceneOperation::Kind kind, std::string name,
                                                              std::string error) {
    _engine.GetLog().Error(error);
    auto op = std::make_shared<SceneOperation>(kind, std::move(name));
    op->Fail(std::move(error));
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        return FailedOperation(
            SceneOperation::Kind::Load, std::string(name),
            fmt::format("Scene \"{}\" cannot be loaded: it is not in the build list", name));
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= _buildList.size()) {
        return FailedOperation(
            SceneOperation::Kind::Load, std::to_string(buildIndex),
            fmt::format("Scene with build index {} cannot be loaded: the build list has {} scenes",
                        buildIndex, _buildList.size()));
    }
    auto job = std::make_shared<Job>();
    job->entry = _buildList[static_cast<size_t>(buildIndex)];
    job->buildIndex = buildIndex;
    job->operation = std::make_shared<SceneOperation>(SceneOperation::Kind::Load, job->entry.name);
    // Pending list for Update, kept in request order. It holds the job after the worker has
    // dropped its own reference.
    _loads.push_back(job);
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(job);
        // Counted at queueing, under the same lock, not when the worker picks the job up;
        // otherwise WaitForWorker could see zero while a job still sits in the queue.
        ++_busy;
    }
    _wake.notify_one();
    return job->operation;
}

// Runs both halves of a load back to back on the calling thread. The job never enters the queue or
// `_loads`, so it can live on the stack, and the scene goes live ahead of loads still pending.
Scene* SceneManager::LoadSceneNow(std::string_view name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        _engine.GetLog().Error(
            fmt::format("Scene \"{}\" cannot be loaded: it is not in the build list", name));
        return nullptr;
    }
    Job job;
    job.entry = _buildList[static_cast<size_t>(index)];
    job.buildIndex = index;
    job.operation = std::make_shared<SceneOperation>(SceneOperation::Kind::Load, job.entry.name);
    RunJob(job);
    if (!Activate(job)) {
        return nullptr;
    }
    return job.operation->LoadedScene();
}

void SceneManager::WorkerLoop() {
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
            // An empty queue after the wait means a stop was requested. Jobs still queued would be
            // run before the loop ends, which is why Shutdown empties the queue first.
            if (_queue.empty()) {
                return;
            }
            job = _queue.front();
            _queue.pop_front();
        }
        // Runs without the lock, so the main thread can queue further loads while a file is being
        // read and built.
        RunJob(*job);
        {
            std::lock_guard lock(_mutex);
            --_busy;
        }
        _idle.notify_all();
    }
}

// Turns the scene file into a BuiltTree without touching any scene. Failures are not returned but
// stored in the tree's errors, for Activate to log on the main thread.
void SceneManager::RunJob(Job& job) {
    const std::string& file = job.entry.path;
    std::string error;
    const std::optional<std::string> text = _engine.Content().Read(file, &error);
    job.progress = 0.3f;
    if (!text) {
        job.tree.errors.push_back(ContentError{file, 0, error, {}});
    } else {
        JsonParseError parseError;
        const std::optional<JsonValue> json = ParseJson(*text, &parseError);
        job.progress = 0.6f;
        if (!json) {
            job.tree.errors.push_back(ContentError{file, parseError.line, parseError.message, {}});
        } else if (!json->IsObject() || !json->Find("objects")) {
            job.tree.errors.push_back(
                ContentError{file, json->line, "a scene file needs an \"objects\" array", {}});
        } else {
            // An unknown key is an error, yet the build still goes ahead, so one attempt reports
            // the key and the object problems together.
            for (const auto& [key, value] : json->members) {
                if (key != "objects") {
                    job.tree.errors.push_back(
                        ContentError{file, value.line, fmt::format("unknown scene key \"{}\"", key), {}});
                }
            }
            BuiltTree built = BuildObjectTree(*json->Find("objects"), file, _engine.Content());
            // The built tree replaces the job's tree, so errors found earlier are carried over, in
            // front. One unknown key and two object errors give three, with the key first.
            built.errors.insert(built.errors.begin(), job.tree.errors.begin(), job.tree.errors.end());
            job.tree = std::move(built);
        }
    }
    job.progress = 0.9f;
    // Must stay the last write to the job: the release store pairs with the acquire load in
    // Update, which makes the whole tree visible to the main thread once the flag reads true.
    job.finished.store(true, std::memory_order_release);
}

bool SceneManager::Activate(Job& job) {
    SceneOperation& op = *job.operation;
    if (job.tree.Ok()) {
        // Adds its own errors to the tree, which is why Ok() is asked again below. It is skipped
        // for a tree that is refused anyway.
        ResolveAssets(job.tree, _assets);
    }
    if (!job.tree.Ok()) {
        Log& log = _engine.GetLog();
        for (const ContentError& e : job.tree.errors) {
            log.Error(e.Format());
        }
        const std::string error = fmt::format("Scene \"{}\" was refused: {} error(s) in {}", job.entry.name,
                                              job.tree.errors.size(), job.entry.path);
        log.Error(error);
        op.Fail(error);
        job.tree.roots.clear();
        return false;
    }
    auto scene = std::make_unique<Scene>(_host, job.entry.name, job.buildIndex, job.entry.path);
    Scene& ref = *scene;
    for (auto& root : job.tree.roots) {
        // The building mark has to go before the root joins a live scene. Hooks do not run until
        // `ref.Activate()`, by which time all roots are in place.
        ReleaseBuiltRoot(*root);
        root->SetSceneRecursive(&ref);
        ref._roots.push_back(std::move(root));
    }
    job.tree.roots.clear();
    // The scene is listed, and made active if there was no active one, before it is activated, so
    // code run by the activation can already find it.
    _scenes.push_back(std::move(scene));
    if (!_active) {
        _active = &ref;
    }
    ref.Activate();
    op.Complete(&ref, _engine.GetLog());
    _sceneChanged = true;
    return true;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        return FailedOperation(SceneOperation::Kind::Unload, std::string(name),
                               fmt::format("Scene \"{}\" cannot be unloaded: it is not loaded", name));
    }
    // Marked at once although the objects live until the next Update. Name lookups skip the scene
    // from here on, so with two copies loaded, a second request takes the second copy and a third
    // one fails. `_active` may still point to it until Unload runs.
    scene->_unloading = true;
    auto op = std::make_shared<SceneOperation>(SceneOperation::Kind::Unload, std::string(name));
    // A weak link: if the scene is gone by the time Update gets here, LoadedScene() gives null and
    // the operation simply completes.
    op->_scene = scene->Tracker();
    _unloads.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    for (const auto& scene : _scenes) {
        if (scene->BuildIndex() == buildIndex && !scene->IsUnloading()) {
            return UnloadSceneAsync(scene->Name());
        }
    }
    return FailedOperation(
        SceneOperation::Kind::Unload, std::to_string(buildIndex),
        fmt::format("Scene with build index {} cannot be unloaded: it is not loaded", buildIndex));
}

bool SceneManager::SetActiveScene(Scene* scene) {
    for (const auto& s : _scenes) {
        // The pointer is compared before it is followed, so null or a scene that is no longer
        // loaded just gives false.
        if (s.get() == scene && !scene->IsUnloading()) {
            _active = scene;
            return true;
        }
    }
    return false;
}

bool SceneManager::SetActiveScene(std::string_view name) {
    return SetActiveScene(GetSceneByName(name));
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (const auto& scene : _scenes) {
        if (scene->Name() == name && !scene->IsUnloading()) {
            return scene.get();
        }
    }
    return nullptr;
}

void SceneManager::Unload(Scene& scene) {
    _sceneChanged = true;
    scene.DestroyAll();
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    // Holds the scene until the function returns, so it is freed only after it has left the list
    // and `_active` has been moved on.
    std::unique_ptr<Scene> owned = std::move(*it);
    _scenes.erase(it);
    if (_active == &scene) {
        _active = nullptr;
        // The oldest scene not itself waiting to be unloaded takes over; with none left, there is
        // no active scene.
        for (const auto& s : _scenes) {
            if (!s->IsUnloading()) {
                _active = s.get();
                break;
            }
        }
    }
}

void SceneManager::Update() {
    if (_engine.GetTime().IsSimulated()) {
        // Deterministic frames: whatever was requested before this frame has been read by now.
        WaitForWorker();
    }
    // Swapped out before the walk because completion callbacks may request more unloads or loads;
    // those land in the emptied list and wait for the next Update. The two vectors trade places
    // each frame, so their capacity is reused.
    _unloadsScratch.swap(_unloads);
    for (auto& op : _unloadsScratch) {
        if (Scene* scene = op->LoadedScene()) {
            Unload(*scene);
        }
        op->Complete(nullptr, _engine.GetLog());
    }
    _unloadsScratch.clear();

    _loadsScratch.swap(_loads);
    for (auto& job : _loadsScratch) {
        SceneOperation& op = *job->operation;
        const bool finished = job->finished.load(std::memory_order_acquire);
        // Capped at 0.9 so that 1 is seen only once Complete has run, after activation.
        op._progress = std::min(job->progress.load(), 0.9f);
        // Refused content fails as soon as it has been read, held activation or not.
        if (!finished || (!op.ActivationAllowed() && job->tree.Ok())) {
            // Still being read, or built but held back: it returns to the list for the next frame.
            // Later loads are not blocked by it and may activate first.
            _loads.push_back(job);
            continue;
        }
        Activate(*job);
    }
    _loadsScratch.clear();
}

void SceneManager::WaitForWorker() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [&] { return _busy == 0; });
}

void SceneManager::Shutdown() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Removes the dropped jobs from the count. With one job running and two queued, `_busy`
        // goes from 3 to 1, and the worker takes off the last one itself.
        _busy -= static_cast<int>(_queue.size());
        _queue.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) {
        // Waits for a job already running to end, so nothing is building objects while the lists
        // and scenes below are torn down.
        _worker.join();
    }
    _loads.clear();
    _unloads.clear();
    while (!_scenes.empty()) {
        _scenes.back()->DestroyAll();
        _scenes.pop_back();
    }
    _active = nullptr;
}

}  // namespace qm::engine
