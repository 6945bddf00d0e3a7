#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm::engine {

class Log;
class Scene;

// An asynchronous scene load or unload. Progress rises to 0.9 while the scene is read; a load then
// waits until activation is allowed, activates on the main thread, reaches 1 and completes.
// Completion callbacks run on the main thread, once, only on success; a failed operation reports
// Failed() and its error and completes nobody.
class SceneOperation {
  public:
    enum class Kind { Load, Unload };

    SceneOperation(Kind kind, std::string sceneName) : _kind(kind), _sceneName(std::move(sceneName)) {}

    Kind GetKind() const { return _kind; }
    const std::string& SceneName() const { return _sceneName; }
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool Failed() const { return _failed; }
    const std::string& Error() const { return _error; }

    bool ActivationAllowed() const { return _allowActivation; }
    void SetActivationAllowed(bool allow) { _allowActivation = allow; }

    // Runs `callback` when the operation completes (at once if it already has).
    void OnCompleted(std::function<void(SceneOperation&)> callback);

    // The scene the load created, once done; null again once that scene has been unloaded.
    Scene* LoadedScene() const {
        const std::shared_ptr<Scene* const> scene = _scene.lock();
        return scene ? *scene : nullptr;
    }

  private:
    friend class SceneManager;
    // Each callback runs guarded, so one failing callback does not stop the others.
    void Complete(Scene* scene, Log& log);
    void Fail(std::string error);

    Kind _kind;
    std::string _sceneName;
    float _progress = 0.0f;
    bool _done = false;
    bool _failed = false;
    bool _allowActivation = true;
    std::string _error;
    std::weak_ptr<Scene* const> _scene;
    std::vector<std::function<void(SceneOperation&)>> _callbacks;
};

}  // namespace qm::engine
