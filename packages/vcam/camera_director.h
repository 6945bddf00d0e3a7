#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine_extension.h"
#include "engine/core/ref.h"

namespace qm::engine {
class Engine;
}

namespace qm::vcam {

class CameraBrain;
class VirtualCamera;

// Keeps the live virtual cameras and the brains of one engine and runs them in the frame's cameras phase,
// after EveryFrame (where carts move), routines and tweens, and before the render step: first every
// live virtual camera takes its pose from its follow and look-at targets, then every brain picks the
// camera that drives the view and moves its own object there. Owned by the engine as an extension;
// reach it with Director(engine). Main thread only.
class CameraDirector final : public engine::EngineExtension {
  public:
    explicit CameraDirector(engine::Engine& engine);

    engine::FramePhases Phases() const override { return {engine::FramePhase::Cameras}; }
    void RunPhase(engine::FramePhase) override;

    // The live camera that drives the view: the highest priority, and among equals the most recently
    // activated. Null when none is live.
    VirtualCamera* Current() const;
    size_t LiveCount() const;

    // Component use.
    void Activate(VirtualCamera& camera);
    void Deactivate(VirtualCamera& camera);
    void AddBrain(CameraBrain& brain);
    void RemoveBrain(CameraBrain& brain);

  private:
    engine::Engine& _engine;
    std::vector<engine::Ref<VirtualCamera>> _live;
    std::vector<engine::Ref<CameraBrain>> _brains;
    uint64_t _lastActivation = 0;
};

// The engine's camera director: installed at boot once RegisterTypes() ran, else added here.
CameraDirector& Director(engine::Engine& engine);

}  // namespace qm::vcam
