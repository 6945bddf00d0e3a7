/*
 * Adds the ads types to the process-wide type registry and the network extension to the
 * process-wide catalog, behind one once-flag.
 */
#include "packages/ads/register_ads_types.h"

#include <mutex>

#include "engine/reflect/type_registry.h"
#include "engine/runtime/extension_catalog.h"
#include "packages/ads/ad_network.h"
#include "packages/ads/ad_network_settings.h"
#include "packages/ads/ad_stage.h"

namespace qm::ads {

void RegisterTypes() {
    static std::once_flag once;
    // Later or concurrent calls return only after the first registration has finished.
    std::call_once(once, [] {
        engine::TypeRegistry& types = engine::TypeRegistry::Global();
        types.Register<AdStage>("AdStage");
        types.Register<AdNetworkSettings>("AdNetworkSettings");
        engine::ExtensionCatalog::Global().Add<AdNetwork>();
    });
}

}  // namespace qm::ads
