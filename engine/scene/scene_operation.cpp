/*
 * Settles a scene operation as completed or failed and decides what becomes of its callbacks,
 * which are kept until then.
 */
#include "engine/scene/scene_operation.h"

#include "engine/core/guard.h"
#include "engine/core/scene.h"

namespace qm::engine {

void SceneOperation::OnCompleted(std::function<void(SceneOperation&)> callback) {
    if (_done) {
        // After a failure the callback is dropped unrun, as Fail drops those already waiting.
        if (!_failed) {
            callback(*this);
        }
        return;
    }
    _callbacks.push_back(std::move(callback));
}

void SceneOperation::Complete(Scene* scene, Log& log) {
    _scene = scene ? scene->Tracker() : std::weak_ptr<Scene* const>();
    _progress = 1.0f;
    _done = true;
    // Moved out first: a callback may register another, which then runs at once because `_done` is
    // set, leaving this loop's list alone.
    auto callbacks = std::move(_callbacks);
    _callbacks.clear();
    for (auto& callback : callbacks) {
        Guarded(
            log, [&] { return "scene operation " + _sceneName; }, "completion callback",
            [&] { callback(*this); });
    }
}

void SceneOperation::Fail(std::string error) {
    _failed = true;
    _done = true;
    _error = std::move(error);
    _callbacks.clear();
}

}  // namespace qm::engine
