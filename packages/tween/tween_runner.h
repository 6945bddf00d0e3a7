#pragma once

#include <memory>
#include <utility>

#include "engine/core/engine_extension.h"
#include "packages/tween/internal/driver.h"
#include "packages/tween/internal/tween_pool.h"
#include "packages/tween/sequence.h"
#include "packages/tween/tween.h"

namespace qm::engine {
class Engine;
}

namespace qm::tween {

// Advances every tween of one engine in the frame's tween step (after routines, before the late
// frame), each on game time unless it asked for real time. Owned by the engine as an extension;
// reach it with Runner(engine). Main thread only.
class TweenRunner final : public engine::EngineExtension {
  public:
    explicit TweenRunner(engine::Engine& engine);
    ~TweenRunner() override;

    engine::FramePhases Phases() const override { return {engine::FramePhase::Tweens}; }
    void RunPhase(engine::FramePhase) override { Step(); }
    // Advances every tween by this frame's time.
    void Step();
    // Ends every tween silently, before the scenes go.
    void OnShutdown() override;

    // A tween driven by `driver` over `duration` seconds (negative counts as 0). The building block
    // of the functions in tweens.h.
    Tween Make(std::unique_ptr<internal::Driver> driver, float duration);
    // An empty sequence, to be filled in the same frame.
    Sequence MakeSequence();

    // Ends every tween and sequence; with `complete`, each jumps to its end first (see Handle::Kill).
    void KillAll(bool complete = false);
    // Tweens and sequences running or waiting, not counting the entries of sequences.
    size_t ActiveCount() const;

  private:
    std::shared_ptr<internal::TweenPool> _pool;
};

// The engine's tween runner: installed at boot once RegisterTypes() ran, else added here.
TweenRunner& Runner(engine::Engine& engine);

}  // namespace qm::tween
