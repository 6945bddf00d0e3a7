#include "game/boot/game_services.h"

#include <memory>

#include "engine/assets/project_settings.h"
#include "engine/platform/application.h"
#include "engine/runtime/engine.h"
#include "game/core/coins_manager.h"
#include "game/services/settings_panel.h"
#include "packages/tween/tween_runner.h"

namespace qm::game {

GameServices& GameServices::Install(engine::Engine& engine) {
    if (GameServices* installed = engine.FindExtension<GameServices>()) {
        return *installed;
    }
    return engine.AddExtension(std::make_unique<GameServices>(engine));
}

GameServices::GameServices(engine::Engine& engine) : _engine(engine) {
    CoinsManager::Bind(&engine.Prefs(), &engine.GetLog());
    // Added here, at boot, so that the first tween of a window or fade never adds an extension
    // in the middle of a frame.
    tween::Runner(engine);
}

// The engine frees its extensions after its scenes and assets are gone and before its store, so
// every component and asset could still write coins up to here.
GameServices::~GameServices() {
    if (CoinsManager::IsBoundTo(&_engine.Prefs())) {
        CoinsManager::Bind(nullptr, nullptr);
    }
}

void GameServices::ApplySettings(const engine::ProjectSettings& settings) {
    engine::Application& app = _engine.App();
    app.SetPackageIdentifier(settings.packageIdentifier);
    app.SetStoreWebHost(settings.storeWebHost);
    SettingsPanel::ApplyStoredQuality(_engine);
}

}  // namespace qm::game
