#pragma once

#include "engine/core/engine_extension.h"

namespace qm::engine {
class Engine;
class ProjectSettings;
}  // namespace qm::engine

namespace qm::game {

// Joins the game's class-wide state to one running engine: CoinsManager reads and writes this
// engine's preferences for as long as the engine lives, and the project settings' identity reaches
// the application services. An engine started again in the same process installs its own.
class GameServices final : public engine::EngineExtension {
  public:
    // The engine's instance, added on first call. Main thread, outside the engine's extension steps.
    static GameServices& Install(engine::Engine& engine);

    explicit GameServices(engine::Engine& engine);
    ~GameServices() override;
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // The package identifier and the store's web host, for opening store addresses, and the
    // player's stored graphics quality.
    void ApplySettings(const engine::ProjectSettings& settings);

  private:
    engine::Engine& _engine;
};

}  // namespace qm::game
