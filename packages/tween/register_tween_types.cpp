/*
 * Adds the tween runner to the engine's global catalog of extensions.
 */
#include "packages/tween/register_tween_types.h"

#include "engine/runtime/extension_catalog.h"
#include "packages/tween/tween_runner.h"

namespace qm::tween {

void RegisterTypes() {
    engine::ExtensionCatalog::Global().Add<TweenRunner>();
}

}  // namespace qm::tween
