/*
 * Holds weak lists of live virtual cameras and brains, which components join and leave through the
 * calls below. Each cameras phase drops expired entries, updates the camera poses, picks one
 * current camera and passes it to the brains.
 */
#include "packages/vcam/camera_director.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/guard.h"
#include "engine/runtime/engine.h"
#include "packages/vcam/camera_brain.h"
#include "packages/vcam/virtual_camera.h"

namespace qm::vcam {

namespace {

// Drops expired references along with the given item; a null item leaves just the expired ones to
// clear out.
template <class T>
void Forget(std::vector<engine::Ref<T>>& list, const T* item) {
    std::erase_if(list, [item](const engine::Ref<T>& ref) { return !ref.IsSet() || ref.Get() == item; });
}

}  // namespace

CameraDirector::CameraDirector(engine::Engine& engine) : _engine(engine) {}

void CameraDirector::RunPhase(engine::FramePhase) {
    // A camera or brain destroyed without being disabled first leaves only an expired reference.
    Forget<VirtualCamera>(_live, nullptr);
    // A bare nullptr gives the compiler no T to deduce, hence the explicit type argument.
    Forget<CameraBrain>(_brains, nullptr);
    engine::Log& log = _engine.GetLog();
    // All poses are updated before a brain runs, so brains read this frame's poses.
    for (const engine::Ref<VirtualCamera>& ref : _live) {
        VirtualCamera* camera = ref.Get();
        engine::Guarded(
            log, [camera] { return camera->DebugPath(); }, "UpdatePose", [camera] { camera->UpdatePose(); });
    }
    // Chosen once, so the brains agree on the camera; null is passed on too, and makes a brain let
    // go of its target.
    VirtualCamera* current = Current();
    for (const engine::Ref<CameraBrain>& ref : _brains) {
        CameraBrain* brain = ref.Get();
        engine::Guarded(
            log, [brain] { return brain->DebugPath(); }, "UpdateView",
            [brain, current] { brain->UpdateView(current); });
    }
}

VirtualCamera* CameraDirector::Current() const {
    VirtualCamera* best = nullptr;
    for (const engine::Ref<VirtualCamera>& ref : _live) {
        VirtualCamera* camera = ref.Get();
        if (!camera || !camera->IsRunning()) {
            continue;
        }
        // With priorities 10, 10 and 5 activated in that order, the second wins: it ties with the
        // first but has the later activation number.
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->_activationOrder > best->_activationOrder)) {
            best = camera;
        }
    }
    return best;
}

size_t CameraDirector::LiveCount() const {
    return static_cast<size_t>(std::count_if(
        _live.begin(), _live.end(), [](const auto& ref) { return ref.IsSet() && ref->IsRunning(); }));
}

void CameraDirector::Activate(VirtualCamera& camera) {
    // Removing an earlier entry first keeps a camera listed once, and activating it again moves it
    // ahead of its equals.
    Forget(_live, &camera);
    // Counting starts at 1; 0 is what Deactivate leaves behind.
    camera._activationOrder = ++_lastActivation;
    _live.emplace_back(&camera);
}

void CameraDirector::Deactivate(VirtualCamera& camera) {
    Forget(_live, &camera);
    camera._activationOrder = 0;
}

void CameraDirector::AddBrain(CameraBrain& brain) {
    Forget(_brains, &brain);
    _brains.emplace_back(&brain);
}

void CameraDirector::RemoveBrain(CameraBrain& brain) {
    Forget(_brains, &brain);
}

CameraDirector& Director(engine::Engine& engine) {
    if (CameraDirector* director = engine.FindExtension<CameraDirector>()) {
        return *director;
    }
    return engine.AddExtension(std::make_unique<CameraDirector>(engine));
}

}  // namespace qm::vcam
