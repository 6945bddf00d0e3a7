/*
 * Adds the vehicle package's components and its manager extension to the engine's global
 * registries, once per process however often it is called.
 */
#include "packages/vehicle/register_vehicle_types.h"

#include <mutex>

#include "engine/reflect/type_registry.h"
#include "engine/runtime/extension_catalog.h"
#include "engine/runtime/register_engine_types.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/controls/drive_button.h"
#include "packages/vehicle/controls/on_screen_controls.h"
#include "packages/vehicle/controls/steering_wheel_control.h"
#include "packages/vehicle/demo_vehicles_so.h"
#include "packages/vehicle/ground_surface.h"
#include "packages/vehicle/vehicle.h"
#include "packages/vehicle/vehicle_engine_sound.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::vehicle {

void RegisterTypes() {
    // Stands outside the once-guard, so it runs on each call, before any type of this package is
    // added.
    engine::RegisterEngineTypes();
    static std::once_flag once;
    // Threads that arrive during the first registration wait here until it is done, so none of
    // them returns with the types half registered.
    std::call_once(once, [] {
        engine::TypeRegistry& types = engine::TypeRegistry::Global();
        types.Register<Vehicle>("Vehicle");
        types.Register<ChaseCamera>("ChaseCamera");
        types.Register<VehicleEngineSound>("VehicleEngineSound");
        types.Register<OnScreenControls>("OnScreenControls");
        types.Register<SteeringWheelControl, engine::Selectable>("SteeringWheelControl");
        types.Register<DriveButton, engine::Selectable>("DriveButton");
        types.Register<DemoVehiclesSO>("DemoVehiclesSO");
        types.Register<GroundSurface>("GroundSurface");
        engine::ExtensionCatalog::Global().Add<VehicleManager>();
    });
}

}  // namespace qm::vehicle
