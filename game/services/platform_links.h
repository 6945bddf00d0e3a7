#pragma once

#include <string>

#include "engine/assets/project_settings.h"
#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {
class Engine;
}

namespace qm::game {

// What the menus' outside links and the exit button do: the game's page in the store (the store app
// where one handles market: addresses, else the store's web page), the maker's privacy policy and
// developer page in the browser, and quitting. The addresses come from the project settings.
class PlatformLinks : public engine::Component {
  public:
    static constexpr const char* kMarketPrefix = "market://details?id=";

    engine::AssetRef<engine::ProjectSettings> projectSettings;

    // "market://details?id=" + the package identifier.
    void OpenStorePage();
    void OpenPrivacyPolicy();
    // The store's page of the maker's apps (its developer id from the settings).
    void OpenMoreGames();
    // Asks the platform to quit; the frame in progress finishes and everything is shut down in order.
    void QuitGame();

    // The same, for the menus' own components.
    static bool OpenStorePage(engine::Engine& engine);
    static bool OpenPrivacyPolicy(engine::Engine& engine, const engine::ProjectSettings& settings);
    static bool OpenMoreGames(engine::Engine& engine, const engine::ProjectSettings& settings);
    static std::string StoreAddress(engine::Engine& engine);

    static void Reflect(engine::TypeBuilder<PlatformLinks>& t) {
        t.Field("projectSettings", &PlatformLinks::projectSettings)
            .Operation("OpenStorePage", static_cast<void (PlatformLinks::*)()>(&PlatformLinks::OpenStorePage))
            .Operation("OpenPrivacyPolicy",
                       static_cast<void (PlatformLinks::*)()>(&PlatformLinks::OpenPrivacyPolicy))
            .Operation("OpenMoreGames", static_cast<void (PlatformLinks::*)()>(&PlatformLinks::OpenMoreGames))
            .Operation("QuitGame", &PlatformLinks::QuitGame);
    }
};

}  // namespace qm::game
