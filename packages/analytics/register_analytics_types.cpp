/*
 * Adds the Analytics type to the one global extension catalog, not to a particular engine.
 */
#include "packages/analytics/register_analytics_types.h"

#include "engine/runtime/extension_catalog.h"
#include "packages/analytics/analytics.h"

namespace qm::analytics {

void RegisterTypes() {
    engine::ExtensionCatalog::Global().Add<Analytics>();
}

}  // namespace qm::analytics
