/*
 * Registers this package's component types with the global type registry and its director with the
 * extension catalog.
 */
#include "packages/vcam/register_vcam_types.h"

#include <mutex>

#include "engine/reflect/type_registry.h"
#include "engine/runtime/extension_catalog.h"
#include "packages/vcam/camera_brain.h"
#include "packages/vcam/camera_director.h"
#include "packages/vcam/camera_path.h"
#include "packages/vcam/path_cart.h"
#include "packages/vcam/virtual_camera.h"

namespace qm::vcam {

void RegisterTypes() {
    static std::once_flag once;
    // A second thread calling meanwhile waits here until the first has finished, so no caller
    // returns with only some types registered.
    std::call_once(once, [] {
        engine::TypeRegistry& types = engine::TypeRegistry::Global();
        types.Register<VirtualCamera>("VirtualCamera");
        types.Register<CameraBrain>("CameraBrain");
        types.Register<CameraPath>("CameraPath");
        types.Register<PathCart>("PathCart");
        engine::ExtensionCatalog::Global().Add<CameraDirector>();
    });
}

}  // namespace qm::vcam
