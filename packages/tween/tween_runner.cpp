/*
 * Passes creation, stepping and shutdown on to one tween pool built from the engine's time and
 * log. Each handle is made from that pool together with what the pool returned for the new tween
 * or sequence.
 */
#include "packages/tween/tween_runner.h"

#include "engine/runtime/engine.h"

namespace qm::tween {

TweenRunner::TweenRunner(engine::Engine& engine)
    : _pool(std::make_shared<internal::TweenPool>(engine.GetTime(), engine.GetLog())) {}

TweenRunner::~TweenRunner() = default;

void TweenRunner::Step() {
    _pool->Update();
}

void TweenRunner::OnShutdown() {
    _pool->Clear();
}

Tween TweenRunner::Make(std::unique_ptr<internal::Driver> driver, float duration) {
    return Tween(_pool, _pool->Create(std::move(driver), duration));
}

Sequence TweenRunner::MakeSequence() {
    return Sequence(_pool, _pool->CreateSequence());
}

void TweenRunner::KillAll(bool complete) {
    // The silent case takes the same path as OnShutdown.
    if (!complete) {
        _pool->Clear();
        return;
    }
    _pool->CompleteAll();
}

size_t TweenRunner::ActiveCount() const {
    return _pool->ActiveCount();
}

// Looking up before adding lets later calls reach the runner added here.
TweenRunner& Runner(engine::Engine& engine) {
    if (TweenRunner* runner = engine.FindExtension<TweenRunner>()) {
        return *runner;
    }
    return engine.AddExtension(std::make_unique<TweenRunner>(engine));
}

}  // namespace qm::tween
