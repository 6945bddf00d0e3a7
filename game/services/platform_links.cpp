/*
 * Hands outside addresses and the quit request to the platform's application object. The member
 * methods fetch the engine and settings and pass them to the static versions, which choose the
 * address and return OpenAddress's result; the members drop that result.
 */
#include "game/services/platform_links.h"

#include "engine/platform/application.h"
#include "engine/runtime/engine.h"

namespace qm::game {

std::string PlatformLinks::StoreAddress(engine::Engine& engine) {
    return kMarketPrefix + engine.App().PackageIdentifier();
}

bool PlatformLinks::OpenStorePage(engine::Engine& engine) {
    return engine.App().OpenAddress(StoreAddress(engine));
}

bool PlatformLinks::OpenPrivacyPolicy(engine::Engine& engine, const engine::ProjectSettings& settings) {
    return engine.App().OpenAddress(settings.privacyPolicyAddress);
}

bool PlatformLinks::OpenMoreGames(engine::Engine& engine, const engine::ProjectSettings& settings) {
    engine::Application& app = engine.App();
    return app.OpenAddress(app.DeveloperPageAddress(settings.storeDeveloperId));
}

void PlatformLinks::OpenStorePage() {
    OpenStorePage(GetEngine());
}

void PlatformLinks::OpenPrivacyPolicy() {
    // projectSettings must be set before this runs, because it is dereferenced here; only the
    // store page works without it.
    OpenPrivacyPolicy(GetEngine(), *projectSettings);
}

void PlatformLinks::OpenMoreGames() {
    OpenMoreGames(GetEngine(), *projectSettings);
}

void PlatformLinks::QuitGame() {
    GetEngine().App().Quit();
}

}  // namespace qm::game
