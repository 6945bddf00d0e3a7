#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine_extension.h"
#include "engine/core/ref.h"
#include "packages/vehicle/control_scheme.h"
#include "packages/vehicle/vehicle_input.h"

namespace qm::engine {
class Engine;
class ObjectTemplate;
}  // namespace qm::engine

namespace qm::vehicle {

class ChaseCamera;
class DemoVehiclesSO;
class Vehicle;

// The vehicle package's side of one engine: creates cars from templates, knows the active player
// vehicle and the active chase camera, the on-screen control scheme, and gathers the player's driving
// input from the engine's named axes ("throttle", "brake", "steer", "handbrake": keyboard, gamepad and
// scripted input) and the on-screen controls. Reach it with Vehicles(engine). Main thread only.
class VehicleManager final : public engine::EngineExtension {
  public:
    // Where the demo-vehicle list is loaded from.
    static constexpr std::string_view kDemoVehiclesAsset = "vehicles/DemoVehicles";
    // Preferences key of the control scheme: 0 steering wheel, 1 buttons (the default).
    static constexpr std::string_view kControlSchemeKey = "MobileController";

    explicit VehicleManager(engine::Engine& engine);

    // A car from `templ` (its root must carry a Vehicle) as a root of the active scene, at a world
    // position and rotation; null, with an error logged, when it cannot be made. The player's car
    // becomes the active player vehicle, controllable, its engine as the template says. A display car
    // is not controllable, stands still (its body kinematic) with its engine running, and is never the
    // player's.
    Vehicle* SpawnPlayerVehicle(const engine::ObjectTemplate& templ, const glm::vec3& position,
                                const glm::quat& rotation);
    Vehicle* SpawnDisplayVehicle(const engine::ObjectTemplate& templ, const glm::vec3& position,
                                 const glm::quat& rotation);

    // The car the player drives (null when none, or when it was destroyed).
    Vehicle* ActivePlayerVehicle() const { return _player.Get(); }
    void SetActivePlayerVehicle(Vehicle* vehicle);
    // The chase camera enabled last that is still enabled; null when none.
    ChaseCamera* ActivePlayerCamera() const;
    // Enabled cars, in the order they were enabled.
    const std::vector<Vehicle*>& LiveVehicles() const { return _vehicles; }

    ControlScheme Scheme() const;
    void SetControlScheme(ControlScheme scheme);
    // 0 steering wheel, 1 buttons; any other value changes nothing.
    void SetMobileController(int index);

    // The player's input: the larger of the device and on-screen throttle, brake and handbrake, and
    // whichever steer is further from centre.
    VehicleInput PlayerInput() const;
    // What the on-screen controls feed now (steer: the sum of all steering controls).
    VehicleInput OnScreenInput() const;
    // An on-screen control's contribution to `axis` (`source` identifies the control), kept until
    // changed or cleared.
    void SetOnScreenInput(const void* source, DriveAxis axis, float value);
    void ClearOnScreenInput(const void* source);

    // The demo-vehicle list, loaded from kDemoVehiclesAsset on first use; null (logged once) when the
    // content has none.
    DemoVehiclesSO* DemoVehicles();
    void SetDemoVehicles(DemoVehiclesSO* list);

    // Used by Vehicle and ChaseCamera while they are enabled.
    void Register(Vehicle& vehicle);
    void Unregister(Vehicle& vehicle);
    void Register(ChaseCamera& camera);
    void Unregister(ChaseCamera& camera);

  private:
    struct Contribution {
        const void* source;
        DriveAxis axis;
        float value;
    };
    Vehicle* Spawn(const engine::ObjectTemplate& templ, const glm::vec3& position, const glm::quat& rotation);

    engine::Engine& _engine;
    engine::Ref<Vehicle> _player;
    std::vector<Vehicle*> _vehicles;
    std::vector<ChaseCamera*> _cameras;
    std::vector<Contribution> _onScreen;
    mutable ControlScheme _scheme = ControlScheme::Buttons;
    mutable bool _schemeKnown = false;
    DemoVehiclesSO* _demoVehicles = nullptr;
    bool _demoVehiclesLoaded = false;
};

// The engine's vehicle manager: installed at boot once RegisterTypes() ran, else added here.
VehicleManager& Vehicles(engine::Engine& engine);

}  // namespace qm::vehicle
