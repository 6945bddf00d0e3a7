/*
 * Runs the service's dependency check when the component starts, and switches on collection and
 * crash reporting only if the result is Available. Any other status is logged by name and leaves
 * both switches untouched.
 */
#include "game/services/firebase_init.h"

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "packages/analytics/analytics.h"

namespace qm::game {

void FirebaseInit::WhenStarted() {
    analytics::Analytics& service = analytics::Service(GetEngine());
    // Captured in place of the component, so the callback does not depend on this object still
    // existing.
    engine::Log& log = GetEngine().GetLog();
    // Both outlive the worker: the engine joins the service's checks before it frees either.
    service.CheckAndFixDependenciesAsync([&service, &log](analytics::DependencyStatus status) {
        if (status != analytics::DependencyStatus::Available) {
            log.Error(fmt::format("Could not resolve all Firebase dependencies: {}",
                                  analytics::StatusName(status)));
            return;
        }
        service.DefaultApp();
        service.SetAnalyticsCollectionEnabled(true);
        service.SetCrashReportingEnabled(true);
    });
}

}  // namespace qm::game
